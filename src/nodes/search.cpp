// The search over a list's candidates: each evaluated against the best
// cost so far (candidates.cpp), the first of least cost picked.  On large
// lists a helper thread takes chunks of the candidates too; both prune with
// the least cost either has found, and the merge keeps the first candidate
// of least cost, so the pick is the one a single thread makes.

#include <pthread.h>

#include <atomic>
#include <condition_variable>
#include <memory>
#include <mutex>

#include "nodes/candidates.h"

namespace nodebuild {

namespace {

// The work of a list (candidates, or the candidates of a line) in chunks
// taken by each searching thread in turn; the best is the first candidate
// of least cost.  The shared bound lets the other thread prune with our
// finds.
struct Search {
    const SegArrays *A = nullptr;
    int32_t factor = 0;
    EvalFn evaluate = nullptr;
    LineEvalFn evaluateLine = nullptr;
    int32_t items = 0;              // work items, or candidates when A->work is not used
    bool grouped = false;           // items are A->work
    std::atomic<int32_t> next{0};   // next chunk of items to take
    std::atomic<int32_t> bound{0};  // least cost found so far (by anyone)
    int32_t chunk = 64;
};

void Offer(Search &s, int32_t cost, int32_t i, int32_t *bestcost, int32_t *best)
{
    if (cost == NOT_CHOSEN)
        return;
    if (cost < *bestcost || (cost == *bestcost && i < *best)) {
        *bestcost = cost;
        *best = i;
    }
    int32_t cur = s.bound.load(std::memory_order_relaxed);
    while (cost < cur && !s.bound.compare_exchange_weak(cur, cost, std::memory_order_relaxed)) {
    }
}

void SearchRange(Search &s, int32_t *bestcost, int32_t *best, Scratch &scratch)
{
    const SegArrays &A = *s.A;
    std::vector<int32_t> &costs = scratch.costs;
    for (;;) {
        const int32_t from = s.next.fetch_add(s.chunk, std::memory_order_relaxed);
        if (from >= s.items)
            break;
        const int32_t to = from + s.chunk < s.items ? from + s.chunk : s.items;
        for (int32_t w = from; w < to; w++) {
            // Candidates of equal cost to the bound are still evaluated: an
            // earlier one of them must win the tie.
            const int32_t bound = s.bound.load(std::memory_order_relaxed);
            if (!s.grouped) {
                Offer(s, s.evaluate(A, w, bound, s.factor, scratch), w, bestcost, best);
                continue;
            }
            const SegArrays::Work &item = A.work[static_cast<size_t>(w)];
            if (item.begin < 0) {
                Offer(s, s.evaluate(A, item.first, bound, s.factor, scratch), item.first, bestcost, best);
                continue;
            }
            const int32_t count = item.end - item.begin;
            costs.resize(static_cast<size_t>(count));
            s.evaluateLine(A, &A.members[static_cast<size_t>(item.begin)], count, bound, s.factor, scratch,
                           costs.data());
            for (int32_t m = 0; m < count; m++)
                Offer(s, costs[static_cast<size_t>(m)], A.members[static_cast<size_t>(item.begin + m)], bestcost,
                      best);
        }
    }
}

// One helper thread that joins the build's own thread on large lists.  It
// is started with the first large list and ends with the build.  A list's
// search is offered to it; when the build's thread has run out of
// candidates before the helper took the offer, the offer is withdrawn and
// no one waits (on a busy machine the helper may not get a turn soon).
class Helper {
public:
    ~Helper()
    {
        if (!started_)
            return;
        {
            std::lock_guard<std::mutex> lock(mutex_);
            quit_ = true;
        }
        wake_.notify_all();
        pthread_join(thread_, nullptr);
    }

    // False when no thread could be started (then the build searches alone).
    bool Start()
    {
        started_ = pthread_create(&thread_, nullptr, &Helper::Main, this) == 0;
        return started_;
    }

    // Runs SearchRange on the calling thread (with `scratch`) and, if it
    // comes in time, on the helper; merges the results.
    void Run(Search &s, int32_t *bestcost, int32_t *best, Scratch &scratch)
    {
        {
            std::lock_guard<std::mutex> lock(mutex_);
            search_ = &s;
            hcost_ = *bestcost;
            hbest_ = *best;
            state_.store(OFFERED);
        }
        wake_.notify_one();
        SearchRange(s, bestcost, best, scratch);
        int expected = OFFERED;
        if (state_.compare_exchange_strong(expected, IDLE))
            return;  // the helper never started on it
        // It is on the last chunk it took: wait a little before sleeping.
        for (int spin = 0; spin < 4000 && state_.load() != DONE; spin++)
            __builtin_ia32_pause();
        {
            std::unique_lock<std::mutex> lock(mutex_);
            done_.wait(lock, [this] { return state_.load() == DONE; });
            state_.store(IDLE);
        }
        if (hcost_ < *bestcost || (hcost_ == *bestcost && hbest_ < *best)) {
            *bestcost = hcost_;
            *best = hbest_;
        }
    }

private:
    enum { IDLE, OFFERED, RUNNING, DONE };

    static void *Main(void *self)
    {
        static_cast<Helper *>(self)->Loop();
        return nullptr;
    }

    void Loop()
    {
        std::unique_lock<std::mutex> lock(mutex_);
        for (;;) {
            wake_.wait(lock, [this] { return state_.load() == OFFERED || quit_; });
            if (quit_)
                return;
            int expected = OFFERED;
            if (!state_.compare_exchange_strong(expected, RUNNING))
                continue;  // withdrawn
            Search *search = search_;
            int32_t cost = hcost_, best = hbest_;
            lock.unlock();
            SearchRange(*search, &cost, &best, scratch_);
            lock.lock();
            hcost_ = cost;
            hbest_ = best;
            state_.store(DONE);
            done_.notify_one();
        }
    }

    pthread_t thread_{};
    bool started_ = false;
    std::mutex mutex_;
    std::condition_variable wake_, done_;
    std::atomic<int> state_{IDLE};
    Search *search_ = nullptr;
    Scratch scratch_;
    int32_t hcost_ = 0, hbest_ = 0;
    bool quit_ = false;
};

// Lists below this size are searched on one thread.
constexpr int32_t PARALLEL_MIN_SEGS = 1024;
// Lists below this size take their candidates one by one.
constexpr int32_t GROUP_MIN_SEGS = 64;

} // namespace

struct PartitionSearch::State {
    const NodeBuildOptions &options;
    EvalFn evaluate;
    LineEvalFn evaluateLine;
    FlatSearchFn searchFlat;
    SegArrays arrays;
    Scratch scratch;
    std::unique_ptr<Helper> helper;
    bool helperFailed = false;

    // The helper thread, started when first needed; false when none can be.
    bool HelperReady()
    {
        if (!helper && !helperFailed) {
            helper = std::make_unique<Helper>();
            if (!helper->Start()) {
                helper.reset();
                helperFailed = true;
            }
        }
        return helper != nullptr;
    }
};

PartitionSearch::PartitionSearch(const NodeBuildOptions &options)
    : state_(new State{options, PickEvaluator(options.portable != 0), PickLineEvaluator(options.portable != 0),
                       PickFlatSearch(options.portable != 0), {}, {}, nullptr, false})
{
}

PartitionSearch::~PartitionSearch() = default;

void PartitionSearch::Release()
{
    State &S = *state_;
    S.helper.reset();
    S.arrays = SegArrays();
    S.scratch = Scratch();
}

int32_t PartitionSearch::Pick(const WorkSeg *segs, int32_t n)
{
    State &S = *state_;
    SegArrays &A = S.arrays;
    A.Fill(segs, n);
    int32_t bestcost = 32767, best = -1;
    const int32_t factor = S.options.splitFactor;
    if (factor < 0) {
        int64_t least = bestcost;
        for (int32_t i = 0; i < A.n; i++) {
            const int64_t cost = EvaluateInOrder(A, i, least, factor);
            if (cost != NOT_CHOSEN) {
                least = cost;
                best = i;
            }
        }
    } else if (A.boxes.empty()) {
        S.searchFlat(A, factor, S.scratch, &bestcost, &best);
    } else {
        Search s;
        s.A = &A;
        s.factor = factor;
        s.evaluate = S.evaluate;
        s.evaluateLine = S.evaluateLine;
        // The candidates of each line are taken together, except in small
        // lists.
        s.grouped = A.n >= GROUP_MIN_SEGS;
        if (s.grouped)
            A.GroupCandidates();
        s.items = s.grouped ? static_cast<int32_t>(A.work.size()) : A.n;
        // The bound starts just below the initial best cost: a candidate
        // must cost less than 32767 to be taken at all.
        s.bound.store(32766);
        if (A.n >= PARALLEL_MIN_SEGS && S.options.threads > 1 && S.HelperReady())
            S.helper->Run(s, &bestcost, &best, S.scratch);
        else
            SearchRange(s, &bestcost, &best, S.scratch);
    }
    return best;
}

} // namespace nodebuild
