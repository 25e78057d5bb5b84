#pragma once
// Handing work to Qt's thread pool and results back to another thread. Qt passes both under
// locks of its own that the thread sanitizer cannot see (Qt is not built with it), so it would
// report every such hand-over as a race; the annotations here say what those locks order, and
// the sanitizer goes on checking the data itself. Without the sanitizer they cost nothing.
#include <QMetaObject>
#include <QObject>
#include <QRunnable>
#include <QThreadPool>
#include <utility>

#if defined(__SANITIZE_THREAD__)
extern "C" void __tsan_acquire(void* addr);
extern "C" void __tsan_release(void* addr);
#endif

namespace zelvo {

// An address at which one hand-over is marked: released where the work is handed over (its
// move lands it in Qt's storage), acquired where it arrives.
class HandOffMark {
public:
    HandOffMark() = default;
    HandOffMark(HandOffMark&&) noexcept { handingOver(); }
    HandOffMark& operator=(HandOffMark&&) noexcept {
        handingOver();
        return *this;
    }
    void handingOver() {
#if defined(__SANITIZE_THREAD__)
        __tsan_release(this);
#endif
    }
    void arrived() {
#if defined(__SANITIZE_THREAD__)
        __tsan_acquire(this);
#endif
    }
};

// Runs `job` on Qt's global thread pool.
template <class F> void runOnPool(F job) {
    struct Job final : QRunnable {
        explicit Job(F&& f) : work(std::move(f)) {}
        void run() override {
            mark.arrived();
            work();
        }
        F work;
        HandOffMark mark;
    };
    auto* runnable = new Job(std::move(job));
    runnable->mark.handingOver();
    QThreadPool::globalInstance()->start(runnable);
}

// A function handed to Qt to be called on another thread (a queued call or connection). Qt
// frees it on whichever thread lets go of it last, ordered by a reference count the sanitizer
// does not see either: the end of the call and the release are marked too.
template <class F> class MarkedCall {
public:
    explicit MarkedCall(F&& f) : m_work(std::move(f)) {}
    MarkedCall(MarkedCall&&) = default;
    MarkedCall(const MarkedCall&) = delete;
    MarkedCall& operator=(const MarkedCall&) = delete;
    ~MarkedCall() { m_mark.arrived(); }
    void operator()() {
        m_mark.arrived();
        m_work();
        m_mark.handingOver();
    }

private:
    F m_work;
    HandOffMark m_mark; // last: moved after `m_work`, so it marks the whole of it
};

// Runs `job` on `context`'s thread by a queued call.
template <class F> void postTo(QObject* context, F job) {
    QMetaObject::invokeMethod(context, MarkedCall<F>(std::move(job)), Qt::QueuedConnection);
}

} // namespace zelvo
