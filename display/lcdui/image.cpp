// Image natives and converted creation forms over the display core.
//
// Every routine that allocates re-reads array element pointers afterwards:
// PNG bytes are copied out of the Java array before the image is made, and
// createRGBImage reads the ARGB elements again after allocating the store.
#include "display/lcdui/image.h"

#include <cstring>
#include <optional>
#include <vector>

#include "display/image_ops.h"
#include "display/lcdui/graphics.h"
#include "display/log.h"
#include "display/png_decode.h"
#include "io/resource.h"
#include "runtime/log.h"
#include "runtime/statics.h"

using display::PixelType;
using Image = javax_microedition_lcdui_Image;

namespace {

// Element pointer of an int array for the core: a present but empty array
// is a valid pointer with length 0 (so the core reports a length fault, not
// a null array).
const jint* intsOf(IntArray* a) {
    // A present array whose data() is null gets the address of this static zero, so the core
    // receives a non-null pointer and can tell an empty array from a null one; lengthOf reports 0
    // elements for such an array.
    static const jint kNone = 0;
    if (!a) return nullptr;
    return a->data() ? a->data() : &kNone;
}
// Element count paired with intsOf: a null array, or one without raw elements, counts as 0.
size_t lengthOf(const ArrayBase* a) { return a && a->rawElements() ? static_cast<size_t>(a->length()) : 0; }

}  // namespace

javax_microedition_lcdui_Image::javax_microedition_lcdui_Image() : Object(cid::javax_microedition_lcdui_Image) {
    // Registers m_pixels as the object's reference field before clearFields zeroes it, so the
    // pixel array is reached through this object.
    StaticClass::setRefFieldOffsets(this, {&m_pixels});
    clearFields();
}

void Image::clearFields() {
    m_pixels = nullptr;
    m_width = 0;
    m_height = 0;
    m_stride = 0;
    m_mutable = 0;
    m_type = 0;
}

javax_microedition_lcdui_Graphics* Image::getGraphics() {
    // The fault is only logged; a Graphics is still returned.
    if (!m_mutable) display::logFault("!mutable");
    return javax_microedition_lcdui_Graphics::make(this);
}

jint Image::getWidth() { return m_width; }
jint Image::getHeight() { return m_height; }

// Any mismatch returns the default Surface with null pixels and zero size.
display::Surface Image::surface() const {
    display::Surface s;
    if (!m_pixels || !m_pixels->rawElements()) return s;
    const PixelType type = pixelType();
    const bool shorts = m_pixels->classId() == cid::ShortArray;
    // The array kind must match the pixel type: a ShortArray for 16-bit types, a ByteArray for the
    // others. For example, a type 3 image over a ShortArray gives an empty view.
    if (shorts != display::isSixteenBit(type) || (!shorts && m_pixels->classId() != cid::ByteArray)) return s;
    s.pixels = m_pixels->rawElements();
    // Store size in bytes from the element count, e.g. 100 shorts give 200 bytes.
    s.bytes = static_cast<size_t>(m_pixels->length()) * (shorts ? 2 : 1);
    s.width = m_width;
    s.height = m_height;
    s.stride = m_stride;
    s.type = type;
    return s;
}

// --- allocation --------------------------------------------------------------------

void Image::allocatePixels(Image* image, jint width, jint height, jint typeWord, jint extraBytes) {
    if (!image) {
        rt::logNullPointer();
        return;
    }
    // The word is treated as unsigned so the mutable bit can be masked off before the rest is
    // mapped to a pixel type.
    const uint32_t word = static_cast<uint32_t>(typeWord);
    const PixelType type = display::pixelTypeFromWord(word & ~display::kMutableTypeBit);
    const std::optional<display::Layout> layout = display::computeLayout(width, height, type, extraBytes);
    // Java arrays take a jint length, so an element count above INT32_MAX is refused along with
    // any layout computeLayout rejects.
    if (!layout || layout->elements > static_cast<size_t>(INT32_MAX)) {
        display::logLine("Image::allocatePixels: bad size %d x %d (type %u, extra %d)", width, height,
                         static_cast<unsigned>(type), extraBytes);
        return;
    }
    const jint elements = static_cast<jint>(layout->elements);
    ArrayBase* pixels = display::isSixteenBit(type) ? static_cast<ArrayBase*>(newShortArray(elements))
                                                    : static_cast<ArrayBase*>(newByteArray(elements));
    // On any failure the image's fields are left as they were. Through initImage they are all
    // zero, so the image has no pixels and is 0 x 0.
    if (!pixels || pixels->length() != elements || (elements > 0 && !pixels->rawElements())) {
        display::logLine("Image::allocatePixels: no room for %d x %d", width, height);
        return;
    }
    // Array, size, stride and type are written together, only after the array exists, so they
    // always describe one store.
    image->m_pixels = pixels;
    image->m_width = width;
    image->m_height = height;
    image->m_stride = layout->stride;
    image->m_type = static_cast<jint>(type);
    if (word & display::kMutableTypeBit) {
        // Only RGB565 becomes mutable. Another type with the bit logs "imagetype" but keeps its
        // allocated pixels as an immutable image.
        if (type == PixelType::Rgb565)
            image->m_mutable = 1;
        else
            display::logFault("imagetype");
    }
}

void Image::initImage(jint width, jint height, jint typeWord, jint extraBytes) {
    // Clearing first means a refused allocation leaves zeros rather than the previous store's
    // fields.
    clearFields();
    allocatePixels(this, width, height, typeWord, extraBytes);
}

Image* Image::make(jint width, jint height, jint typeWord, jint extraBytes) {
    Image* image = newObject<Image>();
    image->initImage(width, height, typeWord, extraBytes);
    return image;
}

// --- creation forms ------------------------------------------------------------------

Image* Image::createImage(jint width, jint height) {
    // The type word carries only the mutable bit, so the pixel type comes from an otherwise zero
    // word.
    return make(width, height, static_cast<jint>(display::kMutableTypeBit), 0);
}

Image* Image::createImage(Image* src, jint x, jint y, jint width, jint height, jint transform) {
    // Transforms in this range swap the result's width and height. A 30 x 10 region with one of
    // them gives a 10 x 30 image.
    const bool exchanged = transform >= display::kTransMirrorRot270 && transform <= display::kTransMirrorRot90;
    Image* image = createImage(exchanged ? height : width, exchanged ? width : height);
    javax_microedition_lcdui_Graphics* g = image->getGraphics();
    // The region is drawn at the new image's top-left corner. If the size was refused, the image
    // has no pixels and the draw changes nothing.
    g->drawRegion(src, x, y, width, height, transform, 0, 0, display::kTop | display::kLeft);
    return image;
}

Image* Image::createImage(ByteArray* data, jint offset, jint length) {
    if (!data) {
        rt::logNullPointer();
        return nullptr;
    }
    // The end is summed in 64 bits. For example, offset 10 with length INT32_MAX would overflow a
    // jint but is compared here against the array length correctly. A non-zero length over an
    // array without elements is also refused.
    if (offset < 0 || length < 0 || int64_t{offset} + length > int64_t{data->length()} ||
        (length > 0 && !data->rawElements())) {
        display::logFault("createImage offset, length");
        return nullptr;
    }
    // The bytes are copied out first: making the image may move the array.
    std::vector<uint8_t> bytes(static_cast<size_t>(length));
    if (length > 0) std::memcpy(bytes.data(), data->data() + offset, bytes.size());
    // The reference is dropped so nothing reads the array after the allocation that may move it.
    data = nullptr;

    Image* image = nullptr;
    // The decoder calls the lambda with the decoded size and type. The lambda makes the image and
    // hands back its surface for the decoder to fill, or nullopt when the store could not be made.
    const std::optional<PixelType> type = display::createImageFromPng(
        bytes.data(), bytes.size(), [&image](jint w, jint h, PixelType t) -> std::optional<display::Surface> {
            image = make(w, h, static_cast<jint>(t), 0);
            if (!image->m_pixels) return std::nullopt;
            return image->surface();
        });
    // When decoding fails, an image made by the lambda is simply dropped.
    if (!type) return nullptr;
    // The decoder's result type replaces the one used to allocate.
    image->m_type = static_cast<jint>(*type);
    return image;
}

Image* Image::createImage(String* name) {
    if (!name) {
        rt::logNullPointer();
        return nullptr;
    }
    // A null result means the resource was not found.
    ByteArray* data = bramble::io::readResource(name);
    if (!data) {
        display::logLine("Image::createImage: no resource %s", toUtf8(name).c_str());
        return nullptr;
    }
    // The whole resource array is decoded, offset 0 to its length.
    return createImage(data, 0, data->length());
}

Image* Image::createRGBImage(IntArray* argb, jint width, jint height, jboolean processAlpha) {
    // The ints and size are checked and the type is chosen before anything is allocated, so a
    // refusal costs no allocation.
    const std::optional<PixelType> type = display::rgbImageType(intsOf(argb), lengthOf(argb), width, height,
                                                                processAlpha != 0);
    if (!type) return nullptr;
    Image* image = make(width, height, static_cast<jint>(*type), 0);
    // A refused size gives an image without pixels, which is reported as null.
    if (!image->m_pixels) return nullptr;
    // Elements re-read after the allocation above.
    image->m_type = static_cast<jint>(
        display::fillRGBImage(image->surface(), intsOf(argb), lengthOf(argb), processAlpha != 0));
    return image;
}

Image* Image::createRGBImage(const jint* argb, size_t length, jint width, jint height, jboolean processAlpha) {
    // The same steps as the array form. The pointer is native memory, so it is not re-read after
    // the allocation.
    const std::optional<PixelType> type = display::rgbImageType(argb, length, width, height, processAlpha != 0);
    if (!type) return nullptr;
    Image* image = make(width, height, static_cast<jint>(*type), 0);
    if (!image->m_pixels) return nullptr;
    image->m_type = static_cast<jint>(display::fillRGBImage(image->surface(), argb, length, processAlpha != 0));
    return image;
}

// --- pixels ------------------------------------------------------------------------

void Image::getRGB(IntArray* argb, jint offset, jint scanlength, jint x, jint y, jint width, jint height) {
    // The const from intsOf is cast away because getRGB writes the ARGB values into the array.
    display::getRGB(surface(), const_cast<jint*>(intsOf(argb)), lengthOf(argb), offset, scanlength, x, y, width,
                    height);
}

void Image::updateTransparency() {
    // Only 16-bit short stores are scanned; byte images keep their type.
    if (!m_pixels || m_pixels->classId() != cid::ShortArray) return;
    m_type = static_cast<jint>(display::updateTransparency(surface()));
}

ShortArray* Image::getPixelShorts(Image* image) {
    if (!image) {
        rt::logNullPointer();
        return nullptr;
    }
    // Returned only when the store is a ShortArray; any other store logs an empty line with the
    // stack trace.
    if (image->m_pixels && image->m_pixels->classId() == cid::ShortArray) return static_cast<ShortArray*>(image->m_pixels);
    rt::logWithStackTrace("");
    return nullptr;
}

ByteArray* Image::getPixelBytes(Image* image) {
    if (!image) {
        rt::logNullPointer();
        return nullptr;
    }
    if (image->m_pixels && image->m_pixels->classId() == cid::ByteArray) return static_cast<ByteArray*>(image->m_pixels);
    rt::logWithStackTrace("");
    return nullptr;
}

// --- the screen image ----------------------------------------------------------------

Image* Image::createScreenImage(jint width, jint height, uint16_t* buffer) {
    // The object is a ScreenImage, so it dispatches through the screen image's own table.
    auto* image = newObject<javax_microedition_lcdui_ScreenImage>();
    image->initScreen(width, height, buffer);
    return image;
}

void javax_microedition_lcdui_ScreenImage::initScreen(jint width, jint height, uint16_t* buffer) {
    clearFields();
    // RGB565 layout with no extra bytes. Width 175 gives stride 176 * 2 = 352 bytes, and the array
    // has 176 shorts per row.
    const std::optional<display::Layout> layout = display::computeLayout(width, height, PixelType::Rgb565);
    if (!layout) {
        rt::logWithStackTrace("length of array should be >= 0");
    } else {
        m_stride = layout->stride;
        // The array wraps the caller's buffer instead of allocating one. A null buffer leaves no
        // pixels, and the type stays 0 from clearFields.
        if (buffer) m_pixels = ShortArray::wrapExternal(reinterpret_cast<jshort*>(buffer), static_cast<jint>(layout->elements));
    }
    // Size and mutable flag are set even when the layout was refused. Without pixels, surface()
    // still gives an empty view.
    m_width = width;
    m_height = height;
    m_mutable = 1;
}
