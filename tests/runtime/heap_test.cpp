// Block heaps: best fit, splitting, coalescing, counters, both compaction
// strategies with owner slots rewritten, and the size index answering the
// block a walk of the free list picks.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <random>
#include <string>
#include <vector>

#include "runtime/heap.h"
#include "tests/runtime/fixture.h"

namespace {

constexpr size_t W = sizeof(void*);

TEST(BlockHeap, SmallRequestTakesMinimumBlockAndSmallRemaindersStayInside) {
    MemoryManager heap(4096, false);
    void* p = heap.alloc(1);
    ASSERT_NE(p, nullptr);
    EXPECT_EQ(heap.needFor(1), MemoryManager::kMinBlock);
    EXPECT_EQ(heap.blockSize(p), MemoryManager::kMinBlock - heap.headerSize());
    EXPECT_EQ(heap.blockCount(), 2u);

    // A request that leaves header + 32 bytes or less takes the whole block.
    MemoryManager small(256, false);
    const size_t need = 256 - (small.headerSize() + MemoryManager::kSplitSlack);
    void* q = small.alloc(need - small.headerSize());
    ASSERT_NE(q, nullptr);
    EXPECT_EQ(small.blockCount(), 1u);
    EXPECT_EQ(small.freeBlockCount(), 0u);
    EXPECT_EQ(small.blockSize(q), 256 - small.headerSize());
    EXPECT_TRUE(small.checkConsistency());
}

TEST(BlockHeap, BestFitPrefersSmallestSufficientBlock) {
    MemoryManager heap(8192, false);
    // Carve holes of 200, 96 and 128 bytes separated by used blocks.
    void* a = heap.alloc(200 - W);
    void* s1 = heap.alloc(16);
    void* b = heap.alloc(96 - W);
    void* s2 = heap.alloc(16);
    void* c = heap.alloc(128 - W);
    void* s3 = heap.alloc(16);
    ASSERT_TRUE(a && b && c && s1 && s2 && s3);
    heap.free(a);
    heap.free(b);
    heap.free(c);
    EXPECT_EQ(heap.alloc(96 - W), b);   // exact fit
    EXPECT_EQ(heap.alloc(100 - W), c);  // smallest that holds it
    EXPECT_TRUE(heap.checkConsistency());
}

TEST(BlockHeap, FreeingNeighboursInEitherOrderCoalesces) {
    for (int order = 0; order < 2; ++order) {
        SCOPED_TRACE(order);
        MemoryManager heap(4096, false);
        void* a = heap.alloc(100);
        void* b = heap.alloc(100);
        void* guard = heap.alloc(100);
        ASSERT_TRUE(a && b && guard);
        heap.free(order ? b : a);
        heap.free(order ? a : b);
        EXPECT_TRUE(heap.checkConsistency());
        EXPECT_EQ(heap.freeBlockCount(), 2u);  // a+b, and the tail after guard
        heap.free(guard);
        EXPECT_EQ(heap.freeBlockCount(), 1u);
        EXPECT_EQ(heap.blockCount(), 1u);
        EXPECT_EQ(heap.bytesInUse(), 0u);
        EXPECT_GT(heap.peakBytesInUse(), 300u);
    }
}

// Memory no block has used yet is handed out as zero, without being
// cleared (its pages stay untouched); a block used before never is.
TEST(BlockHeap, OnlyNeverUsedMemoryIsHandedOutAsZero) {
    for (bool movable : {false, true}) {
        SCOPED_TRACE(movable ? "movable" : "fixed");
        MemoryManager heap(8192, movable);
        bool zeroed = false;
        void* a = heap.alloc(100, &zeroed);
        EXPECT_TRUE(zeroed);
        std::memset(a, 0xA5, 100);
        void* b = heap.alloc(200, &zeroed);
        EXPECT_TRUE(zeroed);
        // The free list's links lay where b's first words are: cleared.
        const auto* bytes = static_cast<const unsigned char*>(b);
        EXPECT_TRUE(std::all_of(bytes, bytes + heap.blockSize(b), [](unsigned char c) { return c == 0; }));
        heap.free(a);
        void* again = heap.alloc(100, &zeroed);
        EXPECT_EQ(again, a);
        EXPECT_FALSE(zeroed);
        // A block that reaches from a freed one into fresh memory is not zero.
        heap.free(again);
        heap.free(b);
        void* wide = heap.alloc(1000, &zeroed);
        EXPECT_EQ(wide, a);
        EXPECT_FALSE(zeroed);
        // Past everything used, fresh again.
        heap.alloc(64, &zeroed);
        EXPECT_TRUE(zeroed);
        EXPECT_TRUE(heap.checkConsistency());
    }
}

TEST(BlockHeap, ForeignPointersAreRefusedAndFullHeapAnswersNull) {
    MemoryManager heap(1024, false);
    int local = 0;
    EXPECT_FALSE(heap.free(&local));
    EXPECT_EQ(heap.blockSize(&local), 0u);
    EXPECT_EQ(heap.alloc(4096), nullptr);
    std::vector<void*> blocks;
    while (void* p = heap.alloc(64)) blocks.push_back(p);
    EXPECT_FALSE(blocks.empty());
    EXPECT_TRUE(heap.checkConsistency());
}

// A movable heap with a pattern of owned blocks: each owner slot lives in
// the owners vector (standing in for object fields).
struct OwnedHeap {
    explicit OwnedHeap(size_t size) : heap(size, true) {}
    void* add(size_t bytes, unsigned char fill) {
        void* p = heap.alloc(bytes);
        if (!p) return nullptr;
        std::memset(p, fill, bytes);
        owners.push_back(new void*(p));
        heap.registerOwnerSlot(p, owners.back());
        fills.push_back(fill);
        sizes.push_back(bytes);
        return p;
    }
    void drop(size_t i) {
        heap.free(*owners[i]);
        *owners[i] = nullptr;
    }
    void expectContentsIntact() {
        for (size_t i = 0; i < owners.size(); ++i) {
            if (!*owners[i]) continue;
            const auto* p = static_cast<const unsigned char*>(*owners[i]);
            for (size_t k = 0; k < sizes[i]; ++k) ASSERT_EQ(p[k], fills[i]) << "block " << i;
        }
    }
    ~OwnedHeap() {
        for (void** o : owners) delete o;
    }
    MemoryManager heap;
    std::vector<void**> owners;
    std::vector<unsigned char> fills;
    std::vector<size_t> sizes;
};

TEST(BlockHeap, CompactionByGapsMovesTheRunBetweenTwoHoles) {
    OwnedHeap h(4096);
    // [A 256 free][g1 used][B 256 free][used ...][T 200 free][rest used]
    h.add(240, 1);  // 0: becomes hole A
    h.add(80, 2);   // 1: the gap
    h.add(240, 3);  // 2: becomes hole B
    h.add(400, 4);  // 3
    h.add(184, 5);  // 4: becomes target T
    h.add(40, 6);   // 5
    while (h.add(200, 7)) {}
    h.drop(0);
    h.drop(2);
    h.drop(4);
    ASSERT_TRUE(h.heap.checkConsistency());
    void* oldGap = *h.owners[1];
    const size_t need = h.heap.needFor(560);
    char* block = static_cast<char*>(h.heap.compactByGaps(need));
    ASSERT_NE(block, nullptr);
    EXPECT_NE(*h.owners[1], oldGap);
    EXPECT_TRUE(h.heap.checkConsistency());
    h.expectContentsIntact();
}

TEST(BlockHeap, CompactionBySlidingGrowsTheLargestHole) {
    OwnedHeap h(4096);
    for (int i = 0; i < 12; ++i) h.add(120, static_cast<unsigned char>(10 + i));
    while (h.add(64, 99)) {}
    // Holes at 0, 3, 6, 9: sliding moves the blocks after the largest hole
    // into the other holes one by one.
    h.drop(0);
    h.drop(3);
    h.drop(6);
    h.drop(9);
    ASSERT_TRUE(h.heap.checkConsistency());
    const size_t need = h.heap.needFor(300);
    void* block = h.heap.compactBySliding(need);
    ASSERT_NE(block, nullptr);
    EXPECT_TRUE(h.heap.checkConsistency());
    h.expectContentsIntact();
}

TEST(BlockHeap, BlocksWithoutOwnerNeverMove) {
    OwnedHeap h(2048);
    h.add(100, 1);
    void* pinned = h.heap.alloc(100);  // no owner slot
    std::memset(pinned, 0x55, 100);
    h.add(100, 2);
    while (h.add(100, 3)) {}
    h.drop(0);
    h.drop(1);
    EXPECT_EQ(h.heap.compactByGaps(h.heap.needFor(350)), nullptr);
    EXPECT_EQ(static_cast<unsigned char*>(pinned)[99], 0x55);
    EXPECT_TRUE(h.heap.checkConsistency());
}

// --- the size index against the walk --------------------------------------

// The rule best fit keeps: walk the free blocks in address order (read here
// from the tiling; checkConsistency holds the free list to that order);
// among blocks of at least need keep the smallest, the first found among
// equals; an exact fit ends the walk, and so does a block of size 0.
const char* walkFit(const MemoryManager& heap, size_t need, const void* ex1 = nullptr, const void* ex2 = nullptr) {
    const char* best = nullptr;
    size_t bestSize = 0;
    for (const char* b = heap.base(); b < heap.base() + heap.heapSize();) {
        int64_t word;
        std::memcpy(&word, b, sizeof word);
        const size_t size = static_cast<size_t>(word < 0 ? -word : word);
        if (size == 0) break;
        if (word > 0 && b != ex1 && b != ex2 && size >= need && (!best || size < bestSize)) {
            best = b;
            bestSize = size;
            if (size == need) break;
        }
        b += size;
    }
    return best;
}

std::vector<const char*> freeBlocks(const MemoryManager& heap) {
    std::vector<const char*> out;
    for (const char* b = heap.base(); b < heap.base() + heap.heapSize();) {
        int64_t word;
        std::memcpy(&word, b, sizeof word);
        if (word > 0) out.push_back(b);
        b += static_cast<size_t>(word < 0 ? -word : word);
    }
    return out;
}

// The index's answer for need against the walk's, with no block left out,
// with the best left out, with the best two left out (as the compactions
// ask), and with the two given blocks left out.
void expectSameFit(const MemoryManager& heap, size_t need, const char* x1 = nullptr, const char* x2 = nullptr) {
    SCOPED_TRACE("need " + std::to_string(need));
    const char* first = walkFit(heap, need);
    EXPECT_EQ(heap.bestFitBlock(need), first);
    const char* second = walkFit(heap, need, first);
    EXPECT_EQ(heap.bestFitBlock(need, first), second);
    EXPECT_EQ(heap.bestFitBlock(need, second, first), walkFit(heap, need, first, second));
    EXPECT_EQ(heap.bestFitBlock(need, x1, x2), walkFit(heap, need, x1, x2));
}

struct FitShape {
    const char* name;
    std::vector<size_t> holes;  // block sizes in words, header included, in address order
};

TEST(BlockHeapSizeIndex, AnswersTheWalksBlockOverFreeListShapes) {
    std::vector<size_t> mixed;
    for (size_t i = 0; i < 40; ++i) mixed.push_back(3 + (i * 37) % 11);
    const FitShape shapes[] = {
        {"equal sizes: the lowest address wins", {8, 8, 8, 8}},
        {"ascending", {3, 8, 12, 16, 20}},
        {"descending", {20, 16, 12, 8, 3}},
        {"an exact fit after larger holes", {32, 25, 12, 16, 12}},
        {"ties on both sides of the best", {16, 9, 16, 9, 25, 9}},
        {"one hole", {6}},
        {"forty holes of eleven sizes", mixed},
    };
    for (bool movable : {false, true}) {
        for (const FitShape& shape : shapes) {
            SCOPED_TRACE(std::string(shape.name) + (movable ? " (movable)" : ""));
            MemoryManager heap(16384, movable);
            std::vector<void*> holes;
            for (size_t words : shape.holes) {
                holes.push_back(heap.alloc(words * W - heap.headerSize()));
                ASSERT_NE(heap.alloc(1), nullptr);  // a guard keeps the holes apart
            }
            for (void* h : holes) ASSERT_TRUE(heap.free(h));
            ASSERT_TRUE(heap.checkConsistency());
            const std::vector<const char*> free = freeBlocks(heap);
            ASSERT_EQ(free.size(), shape.holes.size() + 1);  // the holes and the heap's tail
            for (size_t need = 1; need <= 34 * W; need += (need < 4 * W ? 1 : W / 2)) {
                expectSameFit(heap, need, free.front(), free[free.size() / 2]);
            }
            EXPECT_EQ(heap.bestFitBlock(heap.heapSize() + 1), nullptr);
            EXPECT_EQ(heap.largestFreeBlock(), static_cast<size_t>(heap.base() + heap.heapSize() - free.back()));
            // The allocator takes what the index answers: every hole size in
            // turn, largest first, each at the walk's block.
            std::vector<size_t> sizes = shape.holes;
            std::sort(sizes.rbegin(), sizes.rend());
            for (size_t words : sizes) {
                const char* expected = walkFit(heap, words * W);
                EXPECT_EQ(heap.alloc(words * W - heap.headerSize()), expected + heap.headerSize());
            }
            EXPECT_TRUE(heap.checkConsistency());
        }
    }
}

// Random allocations, frees and (in the movable heap) both compactions from
// a fixed seed: every allocation lands on the walk's block, and after every
// step the index answers the walk's block for a sample of needs.
TEST(BlockHeapSizeIndex, AnswersTheWalksBlockThroughRandomAllocFreeAndCompaction) {
    for (bool movable : {false, true}) {
        SCOPED_TRACE(movable ? "movable" : "fixed");
        std::mt19937 rng(20261213);
        MemoryManager heap(96 * 1024, movable);
        struct Live {
            void** slot;
            size_t bytes;
            unsigned char fill;
        };
        std::vector<Live> live;
        auto sizeOf = [&] {
            const unsigned r = rng() % 100;
            if (r < 70) return 1 + rng() % 64;
            if (r < 95) return 65 + rng() % 448;
            return 513 + rng() % 3584;
        };
        size_t compactions = 0, zeroedBlocks = 0;
        for (int step = 0; step < 4000; ++step) {
            SCOPED_TRACE("step " + std::to_string(step));
            const unsigned op = rng() % 100;
            if (op < 55 || live.empty()) {
                const size_t bytes = sizeOf();
                const char* expected = walkFit(heap, heap.needFor(bytes));
                bool zeroed = false;
                void* p = heap.allocNoCollect(bytes, &zeroed);
                ASSERT_EQ(p, expected ? expected + heap.headerSize() : nullptr);
                if (p) {
                    // A block said to be zero is zero, though every block
                    // used before was filled and freed ones keep their fill.
                    if (zeroed) {
                        const auto* bytesOf = static_cast<const unsigned char*>(p);
                        ASSERT_TRUE(std::all_of(bytesOf, bytesOf + heap.blockSize(p), [](unsigned char c) { return c == 0; }));
                        ++zeroedBlocks;
                    }
                    const auto fill = static_cast<unsigned char>(step);
                    std::memset(p, fill, bytes);
                    live.push_back({new void*(p), bytes, fill});
                    heap.registerOwnerSlot(p, live.back().slot);
                }
            } else if (op < 96 || !movable) {
                const size_t i = rng() % live.size();
                ASSERT_TRUE(heap.free(*live[i].slot));
                delete live[i].slot;
                live[i] = live.back();
                live.pop_back();
            } else {
                const size_t need = heap.largestFreeBlock() + W * (1 + rng() % 64);
                if (op < 98) heap.compactByGaps(need);
                else heap.compactBySliding(need);
                ++compactions;
                for (const Live& l : live) {
                    const auto* p = static_cast<const unsigned char*>(*l.slot);
                    ASSERT_TRUE(p[0] == l.fill && p[l.bytes - 1] == l.fill);
                }
            }
            ASSERT_TRUE(heap.checkConsistency());
            const std::vector<const char*> free = freeBlocks(heap);
            const char* x1 = free.empty() ? nullptr : free[rng() % free.size()];
            const char* x2 = free.empty() ? nullptr : free[rng() % free.size()];
            for (int k = 0; k < 6; ++k) expectSameFit(heap, heap.needFor(sizeOf()), x1, x2);
            if (!free.empty()) {
                int64_t word;
                std::memcpy(&word, x1, sizeof word);
                expectSameFit(heap, static_cast<size_t>(word), x1, x2);  // an exact fit left out
            }
            if (HasFailure()) return;
        }
        if (movable) {
            EXPECT_GT(compactions, 100u);
        }
        EXPECT_GT(zeroedBlocks, 10u);  // the run reached fresh memory
        for (const Live& l : live) delete l.slot;
    }
}

// Through the allocator: a data-heap request that fits only after
// compaction succeeds, and every moved array and String still reads its
// contents.
class DataHeapCompaction : public RuntimeTest {
protected:
    void SetUp() override { startApp(1 << 20, 64 * 1024); }
};

TEST_F(DataHeapCompaction, MovedArraysAndStringsKeepTheirContents) {
    std::vector<IntArray*> keep;
    std::vector<String*> texts;
    ObjectArray* holder = newObjectArray(cid::Object, 400);
    rt::GlobalRef root(holder);
    int n = 0;
    for (;; ++n) {
        IntArray* a = newIntArray(60);
        if (!m_app->dataHeap().owns(a->data())) break;  // data heap full: C-heap fallback
        for (jint i = 0; i < 60; ++i) a->data()[i] = n * 1000 + i;
        holder->data()[n % 400] = a;
        if (n % 3 == 0) {
            String* s = String::fromUtf8("a text long enough for the data heap #" + std::to_string(n));
            holder->data()[(n + 200) % 400] = s;
        }
        if (n > 390) break;
    }
    // Drop every other array so that free space is fragmented.
    for (int i = 0; i < 400; i += 2) holder->data()[i] = nullptr;
    collect();
    MemoryManager& heap = m_app->dataHeap();
    const size_t largest = heap.largestFreeBlock();
    const size_t freeBytes = heap.heapSize() - heap.bytesInUse();
    ASSERT_GT(freeBytes, largest + 256);
    std::vector<void*> before;
    for (int i = 0; i < 400; ++i) {
        Object* o = holder->data()[i];
        before.push_back(o && o->classId() == cid::IntArray ? static_cast<IntArray*>(o)->data() : nullptr);
    }
    IntArray* big = newIntArray(static_cast<jint>(largest / sizeof(jint)) + 8);  // fits no hole
    EXPECT_TRUE(heap.owns(big->data()));
    EXPECT_TRUE(heap.checkConsistency());
    int moved = 0;
    for (int i = 0; i < 400; ++i) {
        Object* o = holder->data()[i];
        if (o && o->classId() == cid::IntArray && static_cast<IntArray*>(o)->data() != before[i]) ++moved;
    }
    EXPECT_GT(moved, 0);
    for (int i = 0; i < 400; ++i) {
        Object* o = holder->data()[i];
        if (!o) continue;
        if (o->classId() == cid::IntArray) {
            auto* a = static_cast<IntArray*>(o);
            const jint base = a->data()[0];
            for (jint k = 0; k < 60; ++k) ASSERT_EQ(a->data()[k], base + k);
        } else {
            auto* s = static_cast<String*>(o);
            EXPECT_EQ(s->toUtf8().rfind("a text long enough", 0), 0u);
        }
    }
}

}  // namespace
