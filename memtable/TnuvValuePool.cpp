// The pool of rows and value blocks: one address range reserved at the first block
// (32 GB, less where the system refuses, made usable as it fills), a bump
// offset, brought down again by the blocks carved last as they are given
// back, and a list of the other freed handles per size class. Classes go in 8-byte
// steps up to 1 KB, then eight per doubling. Freed blocks of 64 KB and more give
// their whole pages back to the system. A pool emptied keeps its first pages
// for the next tables (a year's index loaded again), which are then written
// over, not faulted in and zeroed by the system anew.
#include "memtable/TnuvValuePool.h"

#include "memtable/TnuvPagesAtHand.h"

#include <algorithm>
#include <bit>
#include <cstring>
#include <functional>
#include <mutex>
#include <new>
#include <utility>
#include <vector>

#include <sys/mman.h>

#if __has_include(<valgrind/memcheck.h>)
#include <valgrind/memcheck.h>
#else
#define VALGRIND_MALLOCLIKE_BLOCK(addr, size, redzone, zeroed) ((void)0)
#define VALGRIND_FREELIKE_BLOCK(addr, redzone) ((void)0)
#endif

namespace memtable::valuepool {

namespace detail {
std::uint8_t* Base = nullptr;
}

namespace {

constexpr std::size_t Unit = 8;
constexpr std::size_t FineLimit = 1024;
constexpr int FineClasses = int(FineLimit / Unit);
constexpr int ClassCount = FineClasses + 25 * 8 + 1; // up to the range's 32 GB
// Handles count 8-byte units in 32 bits: the range can reach 32 GB.
constexpr std::size_t RangeLimit = std::size_t(1) << 35;
constexpr std::size_t RangeFloor = std::size_t(1) << 26;
constexpr std::size_t CommitStep = std::size_t(4) << 20;
constexpr std::size_t ReturnPagesFrom = std::size_t(64) << 10;
constexpr std::size_t PageSize = 4096;
// The pages are made at hand as the pool reaches them, a quarter of a
// megabyte at a time in the first step, a megabyte at a time past it: a table
// read into the pool then costs no fault per page (thousands of them for a
// year's index, each far dearer than the call on a virtual machine, and
// hundreds already for the first year a program loads), and at most that
// much is at hand before it is used.
constexpr std::size_t PopulateFrom = CommitStep;
constexpr std::size_t PopulateStep = std::size_t(1) << 20;
constexpr std::size_t PopulateFirstStep = std::size_t(256) << 10;
// The pages a pool emptied keeps at hand; those above go back to the system.
constexpr std::size_t KeptOnStartOver = std::size_t(128) << 20;

// Freed blocks of one class. A run of frees (a table emptied, an index's keys
// dropped) comes in whatever order the rows were in; before blocks are handed
// out again the list is put in address order, so that rows made one after the
// other lie one after the other as fresh ones do, and a scan walks memory
// forwards. The blocks freed since the last ordering are handed out first.
// Frees that come from the highest address down (a table emptied from its last
// row) form runs already in order: a few of them are merged instead of sorted.
struct FreeList {
    static constexpr int MaxRuns = 8;
    std::vector<TnuvValueHandle> Handles; // the lowest address last
    std::size_t Ordered = 0;              // the first Ordered handles are in order
    // Where each run in order after the first Ordered handles starts; Runs
    // above MaxRuns when the handles after them are in no known order.
    std::size_t RunStart[MaxRuns];
    int Runs = 0;

    void Push(TnuvValueHandle h)
    {
        const std::size_t n = Handles.size();
        const bool below = n == 0 || Handles.back() > h;
        Handles.push_back(h);
        if (Ordered == n && below) {
            ++Ordered;
        } else if (Runs <= MaxRuns && (n == Ordered || !below)) {
            if (Runs < MaxRuns)
                RunStart[Runs] = n;
            ++Runs;
        }
    }
};

// Everything below is guarded by the lock. The pool's state is never freed:
// tables freed while the program ends still find it in place.
struct PoolState {
    std::mutex Lock;
    std::size_t Reserved = 0;
    std::size_t Committed = 0;
    std::size_t Populated = 0; // the pages below it are at hand, not faulted in one by one
    std::size_t Advised = PopulateFrom; // large pages were asked for below it, where free
    std::size_t Top = Unit; // offset 0 stays unused: handle 0 names no block
    std::size_t Written = Unit; // the bytes from it up are zero, as the system gave them
    std::size_t InUse = 0;
    std::size_t FreeHandles = 0; // on all the free lists
    FreeList Free[ClassCount];
};

PoolState& State()
{
    static PoolState* const state = new PoolState;
    return *state;
}

// Handles from the highest to the lowest; all of them are below top. A long
// list (a table of many rows emptied, an index's keys dropped) is ordered by
// counting passes over digits of at most 12 bits, as many as the handles
// below top need (two up to 128 MB of pool), in time linear in its length, so
// the first small table made after it does not wait for a sort; a pass whose
// digit all handles share is skipped.
void OrderDescending(std::vector<TnuvValueHandle>& v, std::size_t top)
{
    constexpr std::size_t CountingFrom = 8192;
    if (v.size() >= CountingFrom) {
        const int bits = std::max(1, int(std::bit_width(top - 1)));
        const int passes = (bits + 11) / 12;
        const int digitBits = (bits + passes - 1) / passes;
        const std::uint32_t digitMask = (1u << digitBits) - 1;
        try {
            std::vector<TnuvValueHandle> sorted(v.size());
            std::vector<std::size_t> places(std::size_t(digitMask) + 1);
            for (int shift = 0; shift < bits; shift += digitBits) {
                std::fill(places.begin(), places.end(), 0);
                for (const TnuvValueHandle h : v)
                    ++places[digitMask - ((h >> shift) & digitMask)];
                if (std::find(places.begin(), places.end(), v.size()) != places.end())
                    continue;
                std::size_t next = 0;
                for (std::size_t& p : places)
                    next += std::exchange(p, next);
                for (const TnuvValueHandle h : v)
                    sorted[places[digitMask - ((h >> shift) & digitMask)]++] = h;
                v.swap(sorted);
            }
            return;
        } catch (const std::bad_alloc&) {
            // No room for the passes: the sort in place below does the same.
        }
    }
    std::sort(v.begin(), v.end(), std::greater<TnuvValueHandle>());
}

// The lowest freed block of a list; top is the pool's top in units.
TnuvValueHandle TakeFree(FreeList& list, std::size_t top)
{
    constexpr std::size_t OrderFrom = 1024;
    std::vector<TnuvValueHandle>& v = list.Handles;
    const std::size_t unordered = v.size() - list.Ordered;
    if (unordered >= OrderFrom && unordered >= list.Ordered / 4) {
        if (list.Runs <= FreeList::MaxRuns) {
            for (int r = 0; r < list.Runs; ++r) {
                const std::size_t end = r + 1 < list.Runs ? list.RunStart[r + 1] : v.size();
                std::inplace_merge(v.begin(), v.begin() + std::ptrdiff_t(list.RunStart[r]),
                                   v.begin() + std::ptrdiff_t(end), std::greater<TnuvValueHandle>());
            }
        } else {
            OrderDescending(v, top);
        }
        list.Ordered = v.size();
        list.Runs = 0;
    }
    const TnuvValueHandle h = v.back();
    v.pop_back();
    if (list.Ordered >= v.size()) {
        list.Ordered = v.size();
        list.Runs = 0;
    } else if (list.Runs > 0 && list.Runs <= FreeList::MaxRuns && list.RunStart[list.Runs - 1] == v.size()) {
        --list.Runs;
    }
    // A list emptied by a refill gives back the room a long run of frees took.
    constexpr std::size_t KeptRoom = 16384;
    if (v.empty() && v.capacity() > KeptRoom)
        std::vector<TnuvValueHandle>().swap(v);
    return h;
}

// The class of a request above 1 KB and the size of its blocks.
int ClassOfLarge(std::size_t n, std::size_t& size)
{
    const int p = int(std::bit_width(n - 1)) - 1; // 2^p < n <= 2^(p+1)
    const std::size_t low = std::size_t(1) << p, step = low >> 3;
    const std::size_t k = (n - low + step - 1) / step; // 1 to 8
    size = low + k * step;
    return FineClasses + (p - 10) * 8 + int(k);
}

// The class of a request and the size of its blocks.
inline int ClassOf(std::size_t n, std::size_t& size)
{
    if (n <= FineLimit) {
        size = n == 0 ? Unit : (n + Unit - 1) & ~(Unit - 1);
        return int(size / Unit);
    }
    return ClassOfLarge(n, size);
}

void Reserve(PoolState& pool)
{
    for (std::size_t size = RangeLimit; size >= RangeFloor; size >>= 1) {
        void* range = mmap(nullptr, size, PROT_NONE, MAP_PRIVATE | MAP_ANONYMOUS | MAP_NORESERVE, -1, 0);
        if (range != MAP_FAILED) {
            // The range starts on a large page: the steps committed past
            // the first one may be held in them (see CommitUpTo).
            const auto start = reinterpret_cast<std::uintptr_t>(range);
            const std::size_t skip = ((start + LargePage - 1) & ~(LargePage - 1)) - start;
            detail::Base = static_cast<std::uint8_t*>(range) + skip;
            pool.Reserved = size - skip;
            return;
        }
    }
    throw std::bad_alloc();
}

void CommitUpTo(PoolState& pool, std::size_t end)
{
    std::size_t target = (end + CommitStep - 1) / CommitStep * CommitStep;
    if (target > pool.Reserved)
        target = pool.Reserved;
    if (mprotect(detail::Base + pool.Committed, target - pool.Committed, PROT_READ | PROT_WRITE) != 0)
        throw std::bad_alloc();
    pool.Committed = target;
}

// The pages up to end, to the end of its megabyte, written into in one call
// (where the system cannot, they come as faults do).
void PopulateUpTo(PoolState& pool, std::size_t end)
{
    const std::size_t from = pool.Populated / PageSize * PageSize;
    const std::size_t step = end <= PopulateFrom ? PopulateFirstStep : PopulateStep;
    const std::size_t to = std::min((end + step - 1) / step * step, pool.Committed);
    // The pages made at hand are large ones where the system has them free,
    // asked for a commit step at a time before its first page is reached.
    if (to > pool.Advised) {
        const std::size_t advised = std::min((to + CommitStep - 1) / CommitStep * CommitStep, pool.Committed);
        PreferLargePages(detail::Base + pool.Advised, advised - pool.Advised);
        pool.Advised = advised;
    }
    if (to > from)
        PrepareForWriting(detail::Base + from, to - from);
    pool.Populated = std::max(pool.Populated, to);
}

// With no block in use the pool starts over at the start of its range: the
// free lists, however long, are dropped instead of being put in order for the
// next table. Its first pages stay at hand, written, for the next tables; the
// pages above go back to the system.
void StartOver(PoolState& pool)
{
    for (FreeList& list : pool.Free)
        list = FreeList{};
    pool.FreeHandles = 0;
    const std::size_t kept = std::min(pool.Committed, KeptOnStartOver);
    pool.Written = std::min(std::max(pool.Written, pool.Top), kept);
    if (pool.Committed > kept)
        madvise(detail::Base + kept, pool.Committed - kept, MADV_DONTNEED);
    // Large pages above are asked for again, as the system then has them.
    const std::size_t advised = std::max(PopulateFrom, std::min(pool.Advised, kept));
    if (pool.Advised > advised)
        madvise(detail::Base + advised, pool.Advised - advised, MADV_NOHUGEPAGE);
    pool.Advised = advised;
    pool.Populated = std::min(pool.Populated, kept);
    pool.Top = Unit;
}

// A freed block of 64 KB or more gives its whole pages back to the system.
void GiveBackPages(std::uint8_t* block, std::size_t size)
{
    if (size < ReturnPagesFrom)
        return;
    const std::uintptr_t from =
        (reinterpret_cast<std::uintptr_t>(block) + PageSize - 1) & ~std::uintptr_t(PageSize - 1);
    const std::uintptr_t to = (reinterpret_cast<std::uintptr_t>(block) + size) & ~std::uintptr_t(PageSize - 1);
    if (to > from)
        madvise(reinterpret_cast<void*>(from), to - from, MADV_DONTNEED);
}

// Puts a block of a class size back, under the lock. The block last carved
// lowers the pool's top instead: a table emptied from its last row (the year
// loaded last, before it is loaded again) gives its room back in one sweep
// down, which the next rows then take again in the order they were carved,
// without a free list filled, put in order and emptied. Other blocks go on
// their class's free list; blocks given back from the highest address down
// keep a list in order as they come, with no ordering to do later. No free
// block lies above one in use, so none is left above the top lowered.
void ReleaseLocked(PoolState& pool, std::uint8_t* block, std::size_t size, int c)
{
    VALGRIND_FREELIKE_BLOCK(block, 0);
    pool.InUse -= size;
    if (pool.InUse == 0) {
        StartOver(pool);
        return;
    }
    if (block + size == detail::Base + pool.Top) {
        // The bytes below the old top were written: not zero for the next block.
        pool.Written = std::max(pool.Written, pool.Top);
        pool.Top -= size;
        return;
    }
    try {
        pool.Free[c].Push(HandleOf(block));
        ++pool.FreeHandles;
    } catch (const std::bad_alloc&) {
        // No room to note the block: it stays out of use rather than fail a release.
    }
}

// The run of this thread, while one lives.
thread_local TakeRun* currentRun = nullptr;
// The room a run takes off the top at a time, and the largest block it
// takes new room for; a pool holding more freed blocks than the limit serves
// them first.
constexpr std::size_t RunRoom = std::size_t(64) << 10;
constexpr std::size_t RunBlockLimit = FineLimit;
constexpr std::size_t RunFreeLimit = 1024;

} // namespace

namespace {

// A block of n bytes; fresh tells whether its bytes are zero as the system
// gave them (above the pool's top and above every byte handed out since the
// pages were fresh).
std::uint8_t* Take(std::size_t n, bool& fresh)
{
    std::size_t size = 0;
    const int c = ClassOf(n, size);
    if (c >= ClassCount)
        throw std::bad_alloc();
    TakeRun* const run = currentRun;
    if (run)
        if (std::uint8_t* block = run->CarveAtHand(size, fresh))
            return block;
    PoolState& pool = State();
    const std::lock_guard<std::mutex> g(pool.Lock);
    if (!detail::Base)
        Reserve(pool);
    std::uint8_t* block = nullptr;
    fresh = pool.Free[c].Handles.empty();
    if (!fresh) {
        block = BlockOf(TakeFree(pool.Free[c], pool.Top / Unit));
        --pool.FreeHandles;
    } else if (run && run->TakeRoomLocked(size)) {
        return run->CarveAtHand(size, fresh);
    } else {
        if (size > pool.Reserved - pool.Top)
            throw std::bad_alloc();
        if (pool.Top + size > pool.Committed)
            CommitUpTo(pool, pool.Top + size);
        if (pool.Top + size > pool.Populated)
            PopulateUpTo(pool, pool.Top + size);
        block = detail::Base + pool.Top;
        fresh = pool.Top >= pool.Written;
        pool.Top += size;
    }
    pool.InUse += size;
    return block;
}

} // namespace

TakeRun::TakeRun()
{
    if (!currentRun) {
        currentRun = this;
        serving_ = true;
    }
}

TakeRun::~TakeRun()
{
    if (!serving_)
        return;
    currentRun = nullptr;
    if (next_ == end_)
        return;
    const std::lock_guard<std::mutex> g(State().Lock);
    GiveBackRoomLocked();
}

bool TakeRun::TakeRoomLocked(std::size_t size)
{
    // A large block is taken alone where it would be without the run.
    GiveBackRoomLocked();
    PoolState& pool = State();
    if (size > RunBlockLimit || pool.FreeHandles > RunFreeLimit)
        return false;
    const std::size_t room = std::min(RunRoom, pool.Reserved - pool.Top);
    if (room < size)
        return false;
    if (pool.Top + room > pool.Committed)
        CommitUpTo(pool, pool.Top + room);
    if (pool.Top + room > pool.Populated)
        PopulateUpTo(pool, pool.Top + room);
    next_ = detail::Base + pool.Top;
    end_ = next_ + room;
    zeroFrom_ = detail::Base + std::max(pool.Top, pool.Written);
    pool.Top += room;
    pool.InUse += room;
    return true;
}

bool TakeRun::TakeBack(std::uint8_t* block, std::size_t size)
{
    if (block + size != next_)
        return false;
    next_ = block;
    // Its bytes were written: not zero for the next block carved there.
    zeroFrom_ = std::max(zeroFrom_, block + size);
    return true;
}

void TakeRun::GiveBackRoomLocked() noexcept
{
    PoolState& pool = State();
    const std::size_t rest = std::size_t(end_ - next_);
    if (rest == 0)
        return;
    pool.InUse -= rest;
    if (end_ == detail::Base + pool.Top) {
        pool.Top = std::size_t(next_ - detail::Base);
        // The bytes below the room's rest were written, and so were those of
        // blocks given back into it: not zero for the next block.
        pool.Written = std::max({pool.Written, pool.Top, std::size_t(zeroFrom_ - detail::Base)});
    } else {
        // Blocks were taken above the room since: it goes on the free lists
        // in pieces of the largest small class, from the highest down (its
        // lowest piece is handed out first), the odd one at its start.
        const std::size_t odd = rest % FineLimit;
        for (std::uint8_t* piece = end_; piece > next_;) {
            const std::size_t n = piece - next_ == std::ptrdiff_t(odd) ? odd : FineLimit;
            piece -= n;
            try {
                pool.Free[n / Unit].Push(HandleOf(piece));
                ++pool.FreeHandles;
            } catch (const std::bad_alloc&) {
                // No room to note it: it stays out of use.
            }
        }
    }
    next_ = end_ = nullptr;
    if (pool.InUse == 0)
        StartOver(pool);
}

// Under valgrind the pool's blocks are followed as heap blocks are: bytes
// of a freed block or never written are caught when read.
std::uint8_t* Allocate(std::size_t n)
{
    bool fresh = false;
    std::uint8_t* block = Take(n, fresh);
    VALGRIND_MALLOCLIKE_BLOCK(block, n, 0, 0);
    return block;
}

std::uint8_t* AllocateZeroed(std::size_t n)
{
    bool fresh = false;
    std::uint8_t* block = Take(n, fresh);
    VALGRIND_MALLOCLIKE_BLOCK(block, n, 0, 1);
    if (!fresh)
        std::memset(block, 0, n);
    return block;
}

void Release(std::uint8_t* block, std::size_t n)
{
    if (!block)
        return;
    std::size_t size = 0;
    const int c = ClassOf(n, size);
    if (TakeRun* run = currentRun; run && run->TakeBack(block, size)) {
        VALGRIND_FREELIKE_BLOCK(block, 0);
        return;
    }
    GiveBackPages(block, size);
    PoolState& pool = State();
    const std::lock_guard<std::mutex> g(pool.Lock);
    ReleaseLocked(pool, block, size, c);
}

void ReleaseRun::Flush() noexcept
{
    if (count_ == 0)
        return;
    // Item sizes become class sizes; the classes are kept apart meanwhile.
    // The blocks carved last by this thread's run go back into its room.
    int classes[Capacity];
    std::size_t total = 0;
    TakeRun* const run = currentRun;
    int kept = 0;
    for (int i = 0; i < count_; ++i) {
        Item item = items_[i];
        const int c = ClassOf(item.Size, item.Size);
        if (run && run->TakeBack(item.Block, item.Size)) {
            VALGRIND_FREELIKE_BLOCK(item.Block, 0);
            continue;
        }
        GiveBackPages(item.Block, item.Size);
        total += item.Size;
        classes[kept] = c;
        items_[kept++] = item;
    }
    count_ = kept;
    if (count_ == 0)
        return;
    PoolState& pool = State();
    const std::lock_guard<std::mutex> g(pool.Lock);
    if (total == pool.InUse) {
        // The run gives back the last blocks in use: the free lists it would
        // fill are dropped at once.
        for (int i = 0; i < count_; ++i)
            VALGRIND_FREELIKE_BLOCK(items_[i].Block, 0);
        pool.InUse = 0;
        StartOver(pool);
    } else {
        for (int i = 0; i < count_; ++i) {
            // Blocks each right below the one before, the first ending at the
            // top (a table emptied from its last row, its values before the
            // row): the top comes down past them all at once.
            int last = i;
            std::size_t run = items_[i].Size;
            if (items_[i].Block + items_[i].Size == detail::Base + pool.Top)
                while (last + 1 < count_ && items_[last + 1].Block + items_[last + 1].Size == items_[last].Block)
                    run += items_[++last].Size;
            if (last == i) {
                ReleaseLocked(pool, items_[i].Block, items_[i].Size, classes[i]);
                continue;
            }
            for (int k = i; k <= last; ++k)
                VALGRIND_FREELIKE_BLOCK(items_[k].Block, 0);
            pool.InUse -= run;
            if (pool.InUse == 0) {
                StartOver(pool);
            } else {
                pool.Written = std::max(pool.Written, pool.Top);
                pool.Top = std::size_t(items_[last].Block - detail::Base);
            }
            i = last;
        }
    }
    count_ = 0;
}

std::size_t BytesHeld()
{
    PoolState& pool = State();
    const std::lock_guard<std::mutex> g(pool.Lock);
    return pool.Top - Unit;
}

std::size_t BytesInUse()
{
    PoolState& pool = State();
    const std::lock_guard<std::mutex> g(pool.Lock);
    return pool.InUse;
}

} // namespace memtable::valuepool
