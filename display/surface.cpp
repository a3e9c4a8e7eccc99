// Layout arithmetic (all in 64 bits against the caps) and the owning Image.
#include "display/surface.h"

#include <algorithm>

#include "display/log.h"

namespace display {

std::optional<Layout> computeLayout(jint width, jint height, PixelType type, jint extraBytes) {
    // Negative sizes and any side above 8192 are refused.
    if (width < 0 || height < 0 || width > kMaxImageDimension || height > kMaxImageDimension) return std::nullopt;
    // The product is taken in 64 bits. 8192 x 8192 is about 67 million pixels, which exceeds the
    // 16M cap and is refused.
    if (static_cast<int64_t>(width) * height > kMaxImagePixels) return std::nullopt;
    if (extraBytes < 0 || extraBytes > kMaxExtraBytes) return std::nullopt;
    Layout l;
    l.width = width;
    l.height = height;
    l.type = type;
    l.stride = strideFor(width, type);
    // 16-bit types hold stride / 2 shorts per row. Width 5 gives stride 12, so 6 shorts per row
    // and 18 shorts for height 3.
    if (isSixteenBit(type)) {
        l.elementSize = 2;
        l.elements = static_cast<size_t>(l.stride / 2) * static_cast<size_t>(height);
    } else {
        l.elementSize = 1;
        // Byte types hold the extra bytes, the rows, and one more byte. Index4 at width 5 has
        // stride 3, so height 4 with no extra gives 13 bytes.
        l.elements = static_cast<size_t>(extraBytes) + static_cast<size_t>(l.stride) * static_cast<size_t>(height) + 1;
    }
    return l;
}

Surface Surface::wrap16(uint16_t* buffer, jint width, jint height, jint strideBytes, PixelType type) {
    Surface s;
    s.pixels = buffer;
    s.width = width;
    s.height = height;
    s.stride = strideBytes;
    s.type = type;
    // Any non-positive width, height or stride gives a store size of 0.
    s.bytes = (width > 0 && height > 0 && strideBytes > 0) ? static_cast<size_t>(strideBytes) * static_cast<size_t>(height) : 0;
    return s;
}

PixelType updateTransparency(const Surface& s) {
    // Types for which isRgb565 is false, and invalid views, keep their type unscanned.
    if (!isRgb565(s.type) || !s.valid()) return s.type;
    // Every stored short is searched, row padding included.
    size_t count = s.bytes / 2;
    const uint16_t* p = static_cast<const uint16_t*>(s.pixels);
    bool keyed = std::find(p, p + count, kKeyColour565) != p + count;
    return keyed ? PixelType::Rgb565Keyed : PixelType::Rgb565;
}

std::optional<Image> Image::allocate(jint width, jint height, uint32_t typeWord, jint extraBytes) {
    PixelType type = pixelTypeFromWord(typeWord & ~kMutableTypeBit);
    std::optional<Layout> layout = computeLayout(width, height, type, extraBytes);
    if (!layout) {
        logLine("Image::allocatePixels: bad size %d x %d", width, height);
        return std::nullopt;
    }
    Image image;
    image.layout_ = *layout;
    // The store is zero-filled in 16-bit words, rounded up: 13 bytes take 7 words.
    image.store_.assign((layout->bytes() + 1) / 2, 0);
    if (typeWord & kMutableTypeBit) {
        if (type == PixelType::Rgb565)
            image.mutable_ = true;
        else
            logFault("imagetype");
    }
    return image;
}

Surface Image::surface() const {
    Surface s;
    s.pixels = const_cast<uint16_t*>(store_.data());
    // The view covers the layout's byte count, not the rounded-up word store.
    s.bytes = layout_.bytes();
    s.width = layout_.width;
    s.height = layout_.height;
    s.stride = layout_.stride;
    s.type = layout_.type;
    return s;
}

}  // namespace display
