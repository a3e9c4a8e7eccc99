// Block heap: best fit over an address-ordered free list (answered by its
// size index), split, coalesce, and the two compaction strategies of the
// movable heap. Walks that can cross a live thread buffer read size words
// through loadSize (acquire); see heap.h for the buffer protocol.
#include "runtime/heap.h"

#include <algorithm>
#include <atomic>
#include <cstdlib>
#include <cstring>
#include <new>

#include "runtime/log.h"

namespace {

// Every block starts with this word: its size in bytes, positive while the block is free and
// negative while it is used. Zero never occurs in a valid tiling.
inline int64_t& sizeWord(char* b) { return *reinterpret_cast<int64_t*>(b); }
inline int64_t sizeWord(const char* b) { return *reinterpret_cast<const int64_t*>(b); }
// Free-list links live in words 1 and 2 of a free block, which is why kMinBlock is three words.
inline char*& prevFree(char* b) { return reinterpret_cast<char**>(b)[1]; }
inline char*& nextFree(char* b) { return reinterpret_cast<char**>(b)[2]; }
inline char* nextFree(const char* b) { return reinterpret_cast<char* const*>(b)[2]; }
// In the movable heap a used block keeps its owner slot in word 1, the same word that holds
// prevFree while the block is free.
inline void**& ownerWord(char* b) { return reinterpret_cast<void***>(b)[1]; }
inline void** ownerWord(const char* b) { return reinterpret_cast<void** const*>(b)[1]; }
// The block's length whether it is free or used, so a walk can step from any block to the next
// with b + mag(b).
inline size_t mag(const char* b) {
    int64_t s = sizeWord(b);
    return static_cast<size_t>(s < 0 ? -s : s);
}
inline bool isFree(const char* b) { return sizeWord(b) > 0; }
// A size word that another thread's buffer may be writing at this moment
// (MemoryManager::splitBuffer stores headers with release).
inline int64_t loadSize(const char* b) {
    return std::atomic_ref<int64_t>(*reinterpret_cast<int64_t*>(const_cast<char*>(b)))
        .load(std::memory_order_acquire);
}

}  // namespace

MemoryManager::MemoryManager(size_t size, bool movable)
    : m_movable(movable), m_header(movable ? 2 * kWord : kWord) {
    // The size is capped so that a size or offset in words fits the 32-bit halves of an index key,
    // then rounded down to whole words; on a 64-bit build a request of 100 gives 96.
    m_size = std::min<size_t>(size, UINT32_MAX) / kWord * kWord;
    // The region must hold at least one block with room for its size word and both links.
    if (m_size < kMinBlock) m_size = kMinBlock;
    // Zeroed, which for a region this large costs nothing: its pages are
    // fresh from the system and untouched until used.
    m_base = static_cast<char*>(std::calloc(1, m_size));
    if (!m_base) throw std::bad_alloc();
    m_fresh = m_base;
    // The whole region starts as a single free block, which is the only entry in the list and the
    // index.
    sizeWord(m_base) = static_cast<int64_t>(m_size);
    prevFree(m_base) = nullptr;
    nextFree(m_base) = nullptr;
    m_head = m_tail = m_base;
    m_blockCount = 1;
    m_freeCount = 1;
    indexAdd(m_base);
}

MemoryManager::~MemoryManager() { std::free(m_base); }

void MemoryManager::logShortage(size_t need) const {
    logPrintf("totalFragmentSizeNeeded=%zu m_heapUsed=%zu m_heapSize=%zu", need, m_inUse, m_size);
}

void* MemoryManager::allocNoCollect(size_t bytes, bool* zeroed) {
    // Checked before needFor, so the rounding and the header added there stay within the region's
    // size.
    if (bytes > m_size) return nullptr;
    std::lock_guard<std::mutex> lock(m_lock);
    return allocLocked(needFor(bytes), zeroed);
}

void* MemoryManager::allocLocked(size_t need, bool* zeroed) {
    char* block = bestFit(need);
    return block ? carve(block, need, zeroed) : nullptr;
}

void* MemoryManager::alloc(size_t bytes, bool* zeroed) {
    if (bytes > m_size) {
        logShortage(bytes);
        return nullptr;
    }
    const size_t need = needFor(bytes);
    {
        std::lock_guard<std::mutex> lock(m_lock);
        if (void* p = allocLocked(need, zeroed)) return p;
    }
    // The lock is released first. The collector frees blocks through free(), which takes m_lock,
    // and std::mutex is not recursive.
    if (m_handler) m_handler->collectForShortage();
    {
        std::lock_guard<std::mutex> lock(m_lock);
        if (void* p = allocLocked(need, zeroed)) return p;
        // Compaction only regroups free bytes, so it is pointless unless the free total m_size -
        // m_inUse exceeds need. With m_size 1024, m_inUse 1000 and need 24, this gives up.
        if (!m_movable || m_inUse + need >= m_size) {
            logShortage(need);
            return nullptr;
        }
    }
    void* result = nullptr;
    auto compact = [&] {
        std::lock_guard<std::mutex> lock(m_lock);
        if (void* p = allocLocked(need, zeroed)) {  // another thread may have freed room
            result = p;
            return;
        }
        // Moving single runs into gaps is tried first; sliding blocks out from behind the largest
        // free block is the fallback.
        char* block = static_cast<char*>(compactByGapsLocked(need));
        if (!block) block = static_cast<char*>(compactBySlidingLocked(need));
        if (block) result = carve(block, need, zeroed);
        else logShortage(need);
    };
    if (m_handler) m_handler->runWithWorldStopped(compact);
    else compact();
    return result;
}

// The index holds every free block once; its first key at or above
// (need, offset 0) is the smallest block that holds need, the lowest
// address among equals. (A free block never has size 0: the tiling keeps
// every block at least kMinBlock.)
uint64_t MemoryManager::indexKey(const char* block) const {
    // Worked example on a 64-bit build: a 48-byte block at offset 64 gives the key (6 << 32) | 8.
    // Ordering by key is therefore ordering by size, then by address.
    return static_cast<uint64_t>(mag(block) / kWord) << 32 | static_cast<uint64_t>(block - m_base) / kWord;
}

void MemoryManager::indexAdd(const char* block) { m_index.insert(indexKey(block)); }

void MemoryManager::indexRemove(const char* block) { m_index.erase(indexKey(block)); }

void MemoryManager::indexRekey(uint64_t oldKey, const char* block) {
    // oldKey must be present in the index. Reusing the extracted node avoids a pool allocation on
    // every split or merge.
    auto node = m_index.extract(oldKey);
    node.value() = indexKey(block);
    m_index.insert(std::move(node));
}

char* MemoryManager::bestFit(size_t need, const char* exclude1, const char* exclude2) const {
    // The size is rounded up to words. A need of 40 bytes looks from key 5 << 32, the first free
    // block of at least five words, and skips the excluded blocks in key order.
    const uint64_t words = (need + kWord - 1) / kWord;
    // Such a size cannot be in the index, and shifting it would lose its high bits.
    if (words > UINT32_MAX) return nullptr;
    for (auto it = m_index.lower_bound(words << 32); it != m_index.end(); ++it) {
        char* b = m_base + (*it & UINT32_MAX) * kWord;
        if (b != exclude1 && b != exclude2) return b;
    }
    return nullptr;
}

const char* MemoryManager::bestFitBlock(size_t need, const void* exclude1, const void* exclude2) const {
    std::lock_guard<std::mutex> lock(m_lock);
    return bestFit(need, static_cast<const char*>(exclude1), static_cast<const char*>(exclude2));
}

// Only the neighbours and the ends are rewritten. b's own link words are left stale for the caller
// to overwrite or ignore.
void MemoryManager::unlink(char* b) {
    char* p = prevFree(b);
    char* n = nextFree(b);
    if (p) nextFree(p) = n; else m_head = n;
    if (n) prevFree(n) = p; else m_tail = p;
}

void MemoryManager::linkAfter(char* prev, char* b) {
    char* n = prev ? nextFree(prev) : m_head;
    prevFree(b) = prev;
    nextFree(b) = n;
    if (prev) nextFree(prev) = b; else m_head = b;
    if (n) prevFree(n) = b; else m_tail = b;
}

// This keeps address order because a split's remainder lies between the old block and its free
// successor.
void MemoryManager::replaceInList(char* old, char* with) {
    char* p = prevFree(old);
    char* n = nextFree(old);
    prevFree(with) = p;
    nextFree(with) = n;
    if (p) nextFree(p) = with; else m_head = with;
    if (n) prevFree(n) = with; else m_tail = with;
}

// The caller holds the lock; block must be free and at least need bytes.
void* MemoryManager::carve(char* block, size_t need, bool* zeroed) {
    const size_t size = mag(block);
    // This must be read before m_fresh advances past the block.
    const bool fresh = block >= m_fresh;
    size_t taken;
    // A remainder of at most header plus slack is not split off. For example, in the movable
    // 64-bit heap, a size of 96 with need 48 leaves 48, which is not over 16 + 32, so all 96 bytes
    // are taken.
    if (size - need <= m_header + kSplitSlack) {
        indexRemove(block);
        unlink(block);
        taken = size;
        --m_freeCount;
    } else {
        // The remainder keeps the high part, so it inherits the block's list position and index
        // node.
        char* rest = block + need;
        sizeWord(rest) = static_cast<int64_t>(size - need);
        // indexKey(block) still reads the free size here; the header is overwritten below.
        indexRekey(indexKey(block), rest);
        replaceInList(block, rest);
        taken = need;
        ++m_blockCount;
    }
    sizeWord(block) = -static_cast<int64_t>(taken);
    // Word 1 still holds a list link. Clearing it marks the block as having no owner, so
    // compaction leaves it alone until registerOwnerSlot.
    if (m_movable) ownerWord(block) = nullptr;
    m_inUse += taken;
    if (m_inUse > m_peak) m_peak = m_inUse;
    m_fresh = std::max(m_fresh, block + taken);
    if (zeroed) {
        // A fresh block held nothing but its free-list links.
        *zeroed = fresh;
        // In a fresh block only its first kMinBlock bytes, its size and links, were ever written;
        // the rest is still as calloc gave it.
        if (fresh) std::memset(block + m_header, 0, std::min(taken, kMinBlock) - m_header);
    }
    return block + m_header;
}

bool MemoryManager::free(void* user) {
    if (!owns(user)) return false;
    std::lock_guard<std::mutex> lock(m_lock);
    char* block = static_cast<char*>(user) - m_header;
    // A second free of the same block is logged and reported as handled, not undone.
    if (isFree(block)) {
        logPrintf("MemoryManager::free(): block %p is already free", user);
        return true;
    }
    freeBlock(block);
    return true;
}

// The caller holds the lock, and block must be a used block whose header is negative.
void MemoryManager::freeBlock(char* block) {
    const size_t size = mag(block);
    sizeWord(block) = static_cast<int64_t>(size);
    m_inUse -= size;
    ++m_freeCount;

    // Find the first free block above this one: its physical neighbours
    // usually answer at once (a sweep frees runs of neighbours); else the
    // list is walked. The neighbours may lie in another thread's buffer,
    // split as we read: each header is read once, with acquire.
    char* const end = m_base + m_size;
    char* next = nullptr;
    char* p = block + size;
    int steps = 0;
    // The list is in address order, so the first positive header above the block is its successor
    // in the list. At most 64 used neighbours are stepped over before falling back to the list
    // walk.
    while (p < end && steps < 64) {
        const int64_t s = loadSize(p);
        if (s > 0) {
            next = p;
            break;
        }
        p += -s;
        ++steps;
    }
    // When the step reached the end there is no free block above, so next stays null and the block
    // is linked at the tail.
    if (!next && p < end) {
        for (char* f = m_head; f; f = nextFree(f)) {
            if (f > block) {
                next = f;
                break;
            }
        }
    }
    // Inserting before next is inserting after next's predecessor; with no next, the block is
    // appended after m_tail.
    linkAfter(next ? prevFree(next) : m_tail, block);

    // The index learns the merged block once: a neighbour that absorbs the
    // block hands its entry on, one that is absorbed gives its entry up.
    char* prev = prevFree(block);
    bool indexed = false;
    uint64_t oldKey = 0;
    // Merging here, before block enters the index, means block itself never needs an entry of its
    // own when a neighbour absorbs it.
    if (prev && prev + mag(prev) == block) {
        indexed = true;
        // The key is taken while prev still has its old size, because indexRekey must find that
        // entry.
        oldKey = indexKey(prev);
        sizeWord(prev) += static_cast<int64_t>(mag(block));
        unlink(block);
        --m_blockCount;
        --m_freeCount;
        block = prev;
    }
    char* after = nextFree(block);
    if (after && block + mag(block) == after) {
        if (indexed) {
            // Worked example: free A(48), the freed B(32) and free C(64). A absorbs both and is
            // rekeyed once to 144. C's entry is dropped, and the block and free counts each fall
            // by two.
            indexRemove(after);
        } else {
            indexed = true;
            oldKey = indexKey(after);
        }
        sizeWord(block) += static_cast<int64_t>(mag(after));
        unlink(after);
        --m_blockCount;
        --m_freeCount;
    }
    if (indexed) indexRekey(oldKey, block);
    else indexAdd(block);
}

char* MemoryManager::takeBuffer(size_t bytes, size_t& taken, bool* zeroed) {
    taken = 0;
    // splitBuffer writes one-word headers, which the movable heap's two-word layout could not
    // parse.
    if (m_movable || bytes > m_size) return nullptr;  // split blocks have one-word headers
    std::lock_guard<std::mutex> lock(m_lock);
    char* user = static_cast<char*>(allocLocked(needFor(bytes), zeroed));
    if (!user) return nullptr;
    char* block = user - m_header;
    // taken can exceed the request when carve kept the slack inside the block.
    taken = mag(block);
    return block;
}

void MemoryManager::returnBuffer(char* cur, char* end, size_t added) {
    std::lock_guard<std::mutex> lock(m_lock);
    // These are the blocks splitBuffer created without the lock.
    m_blockCount += added;
    if (cur && cur < end) {
        // The unused tail is first made one used block of its exact length, so that freeBlock can
        // link and coalesce it like any other block.
        sizeWord(cur) = -static_cast<int64_t>(end - cur);
        freeBlock(cur);
    }
}

size_t MemoryManager::blockSize(const void* user) const {
    if (!owns(user)) return 0;
    const char* block = static_cast<const char*>(user) - m_header;
    // This includes any slack carve absorbed, so it can exceed the bytes asked for.
    return mag(block) - m_header;
}

void MemoryManager::registerOwnerSlot(void* user, void** slot) {
    if (!m_movable || !owns(user)) return;
    ownerWord(static_cast<char*>(user) - m_header) = slot;
}

void** MemoryManager::ownerSlot(const void* user) const {
    if (!m_movable || !owns(user)) return nullptr;
    return ownerWord(static_cast<const char*>(user) - m_header);
}

size_t MemoryManager::largestFreeBlock() const {
    std::lock_guard<std::mutex> lock(m_lock);
    // Sizes sit in the high half of the key, so the last key holds the largest free block whatever
    // its address.
    return m_index.empty() ? 0 : (*m_index.rbegin() >> 32) * kWord;
}

// --- compaction -----------------------------------------------------------

bool MemoryManager::runMovable(const char* from, const char* to) const {
    for (const char* b = from; b < to; b += mag(b)) {
        // A run can move only if every block in it is used and has an owner slot to rewrite.
        if (isFree(b) || !ownerWord(b)) return false;
    }
    return true;
}

void MemoryManager::moveRun(char* from, size_t length, char* target) {
    // The target is carved to length, but it may be taken whole, so taken can exceed length by up
    // to the header plus slack.
    carve(target, length);
    const size_t taken = mag(target);
    // The copy brings the headers with it, so the target is tiled by the same block sizes; carve's
    // own header is overwritten.
    std::memmove(target, from, length);
    char* last = target;
    for (char* b = target; b < target + length; b += mag(b)) {
        last = b;
        void** slot = ownerWord(b);
        void* oldUser = from + (b - target) + m_header;
        // A slot is rewritten only while it still points at the old user address.
        if (slot && *slot == oldUser) *slot = b + m_header;
    }
    // The last copied block absorbs carve's slack. For example, a run of 64 bytes placed into a
    // block taken whole at 96 grows its last block by 32.
    sizeWord(last) = -static_cast<int64_t>(mag(last) + (taken - length));
    // The old place becomes one used block of the run's length (its k blocks
    // collapse into one, as the copy split the target into k), then is freed
    // so that it coalesces with its neighbours.
    sizeWord(from) = -static_cast<int64_t>(length);
    freeBlock(from);
}

void* MemoryManager::compactByGaps(size_t need) {
    std::lock_guard<std::mutex> lock(m_lock);
    return compactByGapsLocked(need);
}

void* MemoryManager::compactBySliding(size_t need) {
    std::lock_guard<std::mutex> lock(m_lock);
    return compactBySlidingLocked(need);
}

void* MemoryManager::compactByGapsLocked(size_t need) {
    if (!m_movable) return nullptr;
    for (int pass = 0; pass < kCompactionPasses; ++pass) {
        char* bestA = nullptr;
        char* bestTarget = nullptr;
        int64_t bestScore = 0;
        // Each pair of neighbouring free blocks (a, b) is considered along with the used run
        // between them. Moving that run out would merge a, the run and b into one block.
        for (char* a = m_head; a && nextFree(a); a = nextFree(a)) {
            char* b = nextFree(a);
            char* gap = a + mag(a);
            size_t gapLen = static_cast<size_t>(b - gap);
            if (gapLen == 0 || !runMovable(gap, b)) continue;
            // a and b are excluded because they are the blocks the move is meant to grow.
            char* target = bestFit(gapLen, a, b);
            if (!target) continue;
            // The score favours large neighbours around a short run. On ties the first pair wins,
            // which is the lowest address.
            int64_t score = static_cast<int64_t>(mag(a) + mag(b)) - static_cast<int64_t>(gapLen);
            if (!bestA || score > bestScore) {
                bestA = a;
                bestTarget = target;
                bestScore = score;
            }
        }
        if (!bestA) return nullptr;
        char* gap = bestA + mag(bestA);
        moveRun(gap, static_cast<size_t>(nextFree(bestA) - gap), bestTarget);
        // bestA is the lowest part of the merge, so it now heads the combined block.
        if (mag(bestA) >= need) return bestA;
    }
    return nullptr;
}

void* MemoryManager::compactBySlidingLocked(size_t need) {
    if (!m_movable) return nullptr;
    char* const end = m_base + m_size;
    for (int pass = 0; pass < kCompactionPasses; ++pass) {
        char* f = nullptr;
        for (char* b = m_head; b; b = nextFree(b)) {
            // The list is in address order, so once a free block lies within need of the region's
            // end, every later one does as well.
            if (static_cast<size_t>(end - b) <= need) break;
            if (!f || mag(b) > mag(f)) f = b;
        }
        if (!f) return nullptr;
        if (mag(f) >= need) return f;
        bool moved = false;
        for (;;) {
            // u is the used block directly after f. Moving it elsewhere frees its space, and
            // freeBlock merges that space into f.
            char* u = f + mag(f);
            if (u >= end || isFree(u) || !ownerWord(u)) break;
            const size_t usize = mag(u);
            // f is excluded so that the move cannot fill the block being grown.
            char* target = bestFit(usize, f);
            if (!target) break;
            moveRun(u, usize, target);
            moved = true;
            if (mag(f) >= need) return f;
        }
        // A pass that moved nothing would choose the same f again, so further passes cannot help.
        if (!moved) return nullptr;
    }
    return nullptr;
}

bool MemoryManager::checkConsistency() const {
    std::lock_guard<std::mutex> lock(m_lock);
    const char* end = m_base + m_size;
    size_t blocks = 0, frees = 0, used = 0;
    bool prevWasFree = false;
    const char* expectFree = m_head;
    const char* lastFree = nullptr;
    // Thread buffers may be out and splitting: one acquire read per header.
    for (const char* b = m_base; b < end;) {
        const int64_t s = loadSize(b);
        const size_t size = static_cast<size_t>(s < 0 ? -s : s);
        // This also catches a zero size word, which would otherwise never advance the walk.
        if (size < kMinBlock || size % kWord != 0) {
            logPrintf("heap check: bad block size %zu at offset %td", size, b - m_base);
            return false;
        }
        ++blocks;
        if (s > 0) {
            if (prevWasFree) {
                logPrintf("heap check: adjacent free blocks at offset %td", b - m_base);
                return false;
            }
            // The tiling is walked in address order, so each free block met must be the list's
            // next one.
            if (b != expectFree) {
                logPrintf("heap check: free list out of order at offset %td", b - m_base);
                return false;
            }
            if (reinterpret_cast<char* const*>(b)[1] != lastFree) {
                logPrintf("heap check: broken back link at offset %td", b - m_base);
                return false;
            }
            const uint64_t key = static_cast<uint64_t>(size / kWord) << 32 | static_cast<uint64_t>(b - m_base) / kWord;
            if (!m_index.contains(key)) {
                logPrintf("heap check: free block at offset %td missing from the size index", b - m_base);
                return false;
            }
            lastFree = b;
            expectFree = nextFree(b);
            ++frees;
            prevWasFree = true;
        } else {
            used += size;
            prevWasFree = false;
        }
        b += size;
    }
    // A null expectFree means the list holds no block the tiling lacks. Equal index and free
    // counts mean the index holds no stale keys.
    bool ok = blocks == m_blockCount && frees == m_freeCount && used == m_inUse && expectFree == nullptr &&
              lastFree == m_tail && m_index.size() == frees;
    if (!ok) {
        logPrintf("heap check: counters blocks %zu/%zu free %zu/%zu used %zu/%zu indexed %zu", blocks, m_blockCount,
                  frees, m_freeCount, used, m_inUse, m_index.size());
    }
    return ok;
}
