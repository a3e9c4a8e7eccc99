// Java threads, monitors and the stop-the-world protocol between real
// threads: references held only by a thread that sleeps, waits on a
// monitor or sits in a blocking call survive; a running thread's Thread
// object survives unreferenced; wait/notify/notifyAll.
#include <atomic>
#include <chrono>
#include <limits>
#include <thread>
#include <vector>

#include "tests/runtime/fixture.h"

namespace thread_test {

namespace {

// Finalizations counted by kind: each Tracked adds 1 and each TrackedThread adds 1000, so the
// total shows which kinds were finalized. SetUp resets it before each test.
std::atomic<int> g_finalized{0};
// The m_value of the Tracked finalized most recently. A worker's marker turning up here means that
// worker's object was swept while the worker still held it.
std::atomic<jint> g_lastFinalizedValue{0};

// A collectable object that records its own finalization in the two counters above, then runs
// Object's finalize.
class Tracked : public Object {
public:
    Tracked() : Object(cid::java_util_HashtableEntry) {}
    void finalize() override {
        g_finalized.fetch_add(1);
        g_lastFinalizedValue = m_value;
        Object::finalize();
    }
    jint m_value;
};

// A Thread whose finalization adds 1000 to g_finalized, so a total of 1000 or more means a Thread
// object was finalized.
class TrackedThread : public java_lang_Thread {
public:
    using java_lang_Thread::java_lang_Thread;
    void finalize() override {
        g_finalized.fetch_add(1000);
        java_lang_Thread::finalize();
    }
};

// The ways a worker parks while it holds its object. Each value also offsets the marker 4242:
// Sleep gives 4242, MonitorWait 4243 and Blocking 4244, so each run checks its own value.
enum class Hold { Sleep, MonitorWait, Blocking };

// Shared by the test thread and one worker. The worker sets ready once it is about to park; the
// test sets release to let it go. The worker writes valueSeen after waking, and lock is used only
// by MonitorWait.
struct HoldState {
    Hold how;
    std::atomic<bool> ready{false};
    std::atomic<bool> release{false};
    std::atomic<int> valueSeen{-1};
    Object* lock = nullptr;
};

// Kept out of line so that the only reference to the Tracked object is this frame's local mine,
// which the collector must find while the thread is parked.
[[gnu::noinline]] void holdReference(void* arg) {
    auto* s = static_cast<HoldState*>(arg);
    Tracked* mine = newObject<Tracked>();
    mine->m_value = 4242 + static_cast<jint>(s->how);
    switch (s->how) {
    case Hold::Sleep:
        // Ready is set just before the loop; the worker sleeps in 2 ms steps until release is
        // seen.
        s->ready = true;
        while (!s->release) java_lang_Thread::sleep(2);
        break;
    case Hold::MonitorWait:
        // The worker holds the monitor from before ready until wait releases it. The loop waits
        // again if it wakes with release still false.
        Object::monitorEnter(s->lock);
        s->ready = true;
        while (!s->release) Object::wait(s->lock, 0);
        Object::monitorExit(s->lock);
        break;
    case Hold::Blocking: {
        s->ready = true;
        // For this scope the thread is marked as in a blocking call and spins on a plain std sleep
        // rather than a runtime call.
        BlockingRegion blocking;
        while (!s->release) std::this_thread::sleep_for(std::chrono::milliseconds(1));
        break;
    }
    }
    // Read only after release. A swept object would not give back the marker.
    s->valueSeen = mine->m_value;
}

class Threads : public RuntimeTest {
protected:
    void SetUp() override {
        RuntimeTest::SetUp();
        g_finalized = 0;
    }
};

TEST_F(Threads, ReferenceOnlyOnAnotherThreadsStackSurvives) {
    for (Hold how : {Hold::Sleep, Hold::MonitorWait, Hold::Blocking}) {
        SCOPED_TRACE(static_cast<int>(how));
        // Cleared so a marker seen after this iteration's collections can only come from this
        // iteration's worker.
        g_lastFinalizedValue = 0;
        HoldState state;
        state.how = how;
        // The GlobalRef keeps the monitor object alive across the collections below; state holds
        // only its raw address.
        rt::GlobalRef lock(newObject<Object>(cid::Object));
        state.lock = lock.get();
        auto* thread = newObject<java_lang_Thread>(newObject<Task>(&holdReference, &state));
        ASSERT_GE(java_lang_Thread::start(thread), 0);
        ASSERT_TRUE(waitFor([&] { return state.ready.load(); }));
        // Entering can succeed only once the worker has given up the monitor inside wait, since it
        // took the monitor before setting ready.
        if (how == Hold::MonitorWait) {  // the worker is really inside wait()
            Object::monitorEnter(state.lock);
            Object::monitorExit(state.lock);
        }
        // Three collections while the worker is parked; its marker must not show up as finalized.
        for (int i = 0; i < 3; ++i) collect();
        EXPECT_NE(g_lastFinalizedValue.load(), 4242 + static_cast<jint>(how));
        // Release is set before notifyAll, so the woken waiter's loop sees it and leaves.
        state.release = true;
        if (how == Hold::MonitorWait) {
            Object::monitorEnter(state.lock);
            Object::notifyAll(state.lock);
            Object::monitorExit(state.lock);
        }
        // ValueSeen is checked only after the worker has ended, so its final write has happened.
        ASSERT_TRUE(waitFor([&] { return !java_lang_Thread::isAlive(thread); }));
        EXPECT_EQ(state.valueSeen.load(), 4242 + static_cast<jint>(how));
    }
}

// A Java thread body that sleeps in 2 ms steps until the flag it is given becomes true.
void waitForRelease(void* arg) {
    auto* release = static_cast<std::atomic<bool>*>(arg);
    while (!*release) java_lang_Thread::sleep(2);
}

// The Thread's address is stored complemented, so no word here equals that address and the test
// itself holds nothing the collector could count as a reference.
struct Detached {
    std::atomic<bool> release{false};
    std::atomic<uintptr_t> hidden{0};  // the Thread's address, not a reference
};

// Runs on a Java thread: it creates and starts a TrackedThread and returns, keeping only the
// complemented address.
void startDetachedThread(void* arg) {
    auto* d = static_cast<Detached*>(arg);
    auto* thread = newObject<TrackedThread>(newObject<Task>(&waitForRelease, &d->release));
    d->hidden = ~reinterpret_cast<uintptr_t>(thread);
    java_lang_Thread::start(thread);
}

TEST_F(Threads, RunningThreadSurvivesUnreferencedAndIsSweptAfterItEnds) {
    Detached d;
    runOnJavaThread(&startDetachedThread, &d);  // nothing else refers to it
    // Two threads are active: the test's own and the detached one.
    EXPECT_EQ(java_lang_Thread::activeCount(), 2);
    collect();
    EXPECT_EQ(g_finalized.load(), 0);
    // Complementing again gives back the Thread's address, used only for the isCollectable
    // queries.
    auto* thread = reinterpret_cast<Object*>(~d.hidden.load());
    EXPECT_FALSE(thread->isCollectable());
    d.release = true;
    // The count drops back to 1 once waitForRelease sees release and the detached thread ends.
    ASSERT_TRUE(waitFor([] { return java_lang_Thread::activeCount() == 1; }));
    EXPECT_TRUE(thread->isCollectable());  // ended: an ordinary object again
    thread = nullptr;
    // The check allows the ended Thread to be finalized once (1000) or not yet (0).
    collect();
    EXPECT_LE(g_finalized.load(), 1000);
}

TEST_F(Threads, ThreadTableLimitsAndQueries) {
    EXPECT_NE(java_lang_Thread::currentThread(), nullptr);
    EXPECT_TRUE(java_lang_Thread::isAlive(java_lang_Thread::currentThread()));
    std::atomic<bool> release{false};
    std::vector<java_lang_Thread*> started;
    // The array, held by a GlobalRef, keeps the seven Thread objects reachable while they run; the
    // vector is only for the test's own lookups.
    rt::GlobalRef keep(newObjectArray(cid::Object, 16));
    // Seven started threads plus the test thread fill the table: the eighth start below returns -1
    // and activeCount is 8.
    for (int i = 0; i < 7; ++i) {
        auto* t = newObject<java_lang_Thread>(newObject<Task>(&waitForRelease, &release));
        static_cast<ObjectArray*>(keep.get())->data()[i] = t;
        ASSERT_GE(java_lang_Thread::start(t), 0);
        // Starting an already started thread twice more gives the same result both times.
        EXPECT_EQ(java_lang_Thread::start(t), java_lang_Thread::start(t));  // a second start is ignored
        started.push_back(t);
    }
    auto* extra = newObject<java_lang_Thread>(newObject<Task>(&waitForRelease, &release));
    EXPECT_EQ(java_lang_Thread::start(extra), -1);
    EXPECT_EQ(java_lang_Thread::activeCount(), 8);
    // SetPriority returns 1 for a running thread and -1 for one that never started.
    EXPECT_EQ(java_lang_Thread::setPriority(started[0], 5), 1);
    EXPECT_EQ(java_lang_Thread::setPriority(extra, 5), -1);
    // Java priority 5 maps to native 3, while 12 comes back unchanged.
    EXPECT_EQ(java_lang_Thread::nativePriorityFor(5), 3);
    EXPECT_EQ(java_lang_Thread::nativePriorityFor(12), 12);
    release = true;
    ASSERT_TRUE(waitFor([] { return java_lang_Thread::activeCount() == 1; }));

    // Starts true, so false proves the lambda ran and that an unattached std::thread has no
    // current Thread.
    std::atomic<bool> nativeSaw{true};
    std::thread([&] { nativeSaw = java_lang_Thread::currentThread() != nullptr; }).join();
    EXPECT_FALSE(nativeSaw.load());
}

// Two threads set a thread's priority while it runs, ends, and a new
// thread takes a slot: a setting for the ended thread reaches no slot, and
// the newcomer keeps the priority it started with.
TEST_F(Threads, PrioritiesSetFromTwoThreadsReachOnlyTheirOwnThread) {
    std::atomic<bool> releaseOld{false};
    std::atomic<bool> releaseNew{false};
    auto* old = newObject<java_lang_Thread>(newObject<Task>(&waitForRelease, &releaseOld));
    rt::GlobalRef keepOld(old);  // its address must not come back as another thread's
    ASSERT_GE(java_lang_Thread::start(old), 0);

    // Each setter counts calls that reached the old thread (setPriority returned 1) apart from
    // calls that missed.
    struct Setter {
        jint priority;
        std::atomic<long> reached{0};
        std::atomic<long> missed{0};
    };
    Setter setters[2];
    setters[0].priority = 3;
    setters[1].priority = 9;
    std::atomic<bool> stop{false};
    std::vector<std::thread> threads;
    for (Setter& s : setters) {
        threads.emplace_back([&] {
            // Yield between calls so both setters and the old thread keep running.
            while (!stop.load()) {
                (java_lang_Thread::setPriority(old, s.priority) == 1 ? s.reached : s.missed).fetch_add(1);
                std::this_thread::yield();
            }
        });
    }
    auto stopSetters = [&] {
        stop = true;
        for (std::thread& t : threads) t.join();
        threads.clear();
    };
    // Results are kept rather than asserted, so stopSetters always joins the threads first: an
    // ASSERT returning early would destroy joinable std::threads, and that calls std::terminate.
    const bool reached = waitFor([&] { return setters[0].reached.load() > 50 && setters[1].reached.load() > 50; });
    // The native priority must equal one setter's mapping in full, never a mix of the two.
    const jint native = m_app->threads().nativePriorityOf(old);
    EXPECT_TRUE(native == java_lang_Thread::nativePriorityFor(3) || native == java_lang_Thread::nativePriorityFor(9))
        << native;

    releaseOld = true;
    // Once the old thread has ended, the newcomer may take its slot.
    const bool ended = waitFor([&] { return !java_lang_Thread::isAlive(old); });
    auto* newcomer = newObject<java_lang_Thread>(newObject<Task>(&waitForRelease, &releaseNew));
    rt::GlobalRef keepNew(newcomer);
    const bool started = java_lang_Thread::start(newcomer) >= 0;
    // Misses are counted again from here, so at least 50 more per setter are seen after the
    // newcomer started.
    const long missedBefore[2] = {setters[0].missed.load(), setters[1].missed.load()};
    const bool missed = waitFor([&] {
        return setters[0].missed.load() > missedBefore[0] + 50 && setters[1].missed.load() > missedBefore[1] + 50;
    });
    stopSetters();
    EXPECT_TRUE(reached && ended && started && missed);
    // -1: the ended thread's address maps to no slot.
    EXPECT_EQ(m_app->threads().nativePriorityOf(old), -1);
    // The setters' writes to the old thread did not reach the newcomer, which may sit in the same
    // slot.
    EXPECT_EQ(m_app->threads().nativePriorityOf(newcomer), java_lang_Thread::nativePriorityFor(newcomer->getPriority()));
    releaseNew = true;
    ASSERT_TRUE(waitFor([&] { return !java_lang_Thread::isAlive(newcomer); }));
}

TEST_F(Threads, SleepWithNegativeCountReturnsAtOnce) {
    auto start = std::chrono::steady_clock::now();
    java_lang_Thread::sleep(-5000);
    // Far shorter than the 5 s the count names, however busy the machine.
    EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(4));
}

struct WaitState {
    Object* lock;
    std::atomic<int> waiting{0};
    std::atomic<int> woken{0};
};

// Waiting is counted while the monitor is held, just before wait releases it.
void waiter(void* arg) {
    auto* s = static_cast<WaitState*>(arg);
    Object::monitorEnter(s->lock);
    s->waiting.fetch_add(1);
    Object::wait(s->lock, 0);
    s->woken.fetch_add(1);
    Object::monitorExit(s->lock);
}

TEST_F(Threads, NotifyWakesOneAndNotifyAllWakesEveryWaiter) {
    rt::GlobalRef lock(newObject<Object>(cid::Object));
    WaitState state;
    state.lock = lock.get();
    for (int i = 0; i < 3; ++i)
        ASSERT_GE(java_lang_Thread::start(newObject<java_lang_Thread>(newObject<Task>(&waiter, &state))), 0);
    ASSERT_TRUE(waitFor([&] { return state.waiting.load() == 3; }));
    // Owning the monitor means every waiter has released it inside wait().
    Object::monitorEnter(state.lock);
    // Wakes one waiter. The sleep then gives any extra wake-up 20 ms to show in woken.
    Object::notify(state.lock, 1);
    Object::monitorExit(state.lock);
    ASSERT_TRUE(waitFor([&] { return state.woken.load() == 1; }));
    java_lang_Thread::sleep(20);
    EXPECT_EQ(state.woken.load(), 1);
    Object::monitorEnter(state.lock);
    Object::notifyAll(state.lock);
    Object::monitorExit(state.lock);
    ASSERT_TRUE(waitFor([&] { return state.woken.load() == 3; }));
    // Every waiter has left its body and ended.
    ASSERT_TRUE(waitFor([] { return java_lang_Thread::activeCount() == 1; }));
}

struct TimedWaitState {
    Object* lock;
    jlong ms = 0;
    std::atomic<int> waiting{0};
    std::atomic<int> woken{0};
};

void timedWaiter(void* arg) {
    auto* s = static_cast<TimedWaitState*>(arg);
    Object::monitorEnter(s->lock);
    s->waiting = 1;
    Object::wait(s->lock, s->ms);
    s->woken = 1;
    Object::monitorExit(s->lock);
}

// A wait of any count lasts until its notify (or, for a short count, its
// time): counts too large for the clock wait untimed, never not at all.
TEST_F(Threads, TimedWaitsOfEveryCountLastUntilNotified) {
    // Zero means untimed and 1 expires almost at once; the rest reach up to the largest jlong, and
    // all of them must still block until notified.
    const jlong counts[] = {0, 1, jlong(1) << 31, jlong(1) << 40, jlong(1) << 62, 9223372036854LL,
                            std::numeric_limits<jlong>::max()};
    for (jlong ms : counts) {
        SCOPED_TRACE(ms);
        rt::GlobalRef lock(newObject<Object>(cid::Object));
        TimedWaitState state;
        state.lock = lock.get();
        state.ms = ms;
        ASSERT_GE(java_lang_Thread::start(newObject<java_lang_Thread>(newObject<Task>(&timedWaiter, &state))), 0);
        ASSERT_TRUE(waitFor([&] { return state.waiting.load() == 1; }));
        Object::monitorEnter(state.lock);  // the waiter is inside wait()
        Object::monitorExit(state.lock);
        java_lang_Thread::sleep(30);
        // A 1 ms wait may already have timed out within the 30 ms, so only the other counts must
        // still be waiting.
        if (ms != 1) {
            EXPECT_EQ(state.woken.load(), 0);
        }
        Object::monitorEnter(state.lock);
        Object::notify(state.lock, 1);
        Object::monitorExit(state.lock);
        ASSERT_TRUE(waitFor([&] { return state.woken.load() == 1; }));
        ASSERT_TRUE(waitFor([] { return java_lang_Thread::activeCount() == 1; }));
    }
}

struct CountState {
    Object* lock;
    // A plain jint, changed only under the monitor. Three workers of 2000 increments each must
    // give 6000, and a lost update would leave fewer.
    jint counter = 0;
};

void countUnderMonitor(void* arg) {
    auto* s = static_cast<CountState*>(arg);
    for (int i = 0; i < 2000; ++i) {
        Object::monitorEnter(s->lock);
        Object::monitorEnter(s->lock);  // nests
        s->counter = java::iadd(s->counter, 1);
        Object::monitorExit(s->lock);
        Object::monitorExit(s->lock);
        if (i % 100 == 0) newObject<Tracked>();  // allocation: a safe point
    }
}

TEST_F(Threads, MonitorsExcludeAndNestWhileCollectionsRun) {
    rt::GlobalRef lock(newObject<Object>(cid::Object));
    CountState state;
    state.lock = lock.get();
    for (int i = 0; i < 3; ++i)
        ASSERT_GE(java_lang_Thread::start(newObject<java_lang_Thread>(newObject<Task>(&countUnderMonitor, &state))), 0);
    // Five collections run from the test thread while the workers take and nest the monitor.
    for (int i = 0; i < 5; ++i) collect();
    ASSERT_TRUE(waitFor([] { return java_lang_Thread::activeCount() == 1; }));
    EXPECT_EQ(state.counter, 6000);
}

TEST_F(Threads, TimedWaitEndsWhenItsTimePasses) {
    Object* lock = newObject<Object>(cid::Object);
    Object::monitorEnter(lock);
    auto start = std::chrono::steady_clock::now();
    // The caller owns the monitor and no one notifies it, so only the 30 ms count ends the wait;
    // 25 ms leaves room for clock granularity.
    Object::wait(lock, 30);
    EXPECT_GE(std::chrono::steady_clock::now() - start, std::chrono::milliseconds(25));
    // The monitor is owned again after a timed-out wait.
    EXPECT_TRUE(m_app->monitors().ownedByCaller(lock));
    Object::monitorExit(lock);
    Object::notify(lock, -1);  // not owned: IllegalMonitorStateException
    EXPECT_NE(Application::pendingException(), nullptr);
    // Cleared so the exception does not reach later checks or teardown.
    Application::clearPendingException();
}

void attachedNative(Application* app, std::atomic<bool>* ok) {
    // Attaches this native thread to the runtime for the scope, so it may allocate and run a
    // forced collection.
    AttachScope scope;
    Object* o = newObject<Tracked>();
    // o is held only by a local of this native thread; it must still be registered after the
    // forced collection.
    app->objects().gc(ObjectManager::kForced);
    *ok = scope.attached() && app->objects().isRegistered(o);
}

TEST_F(Threads, AttachedNativeThreadsMayAllocateAndCollect) {
    std::atomic<bool> ok{false};
    std::thread t;
    {
        BlockingRegion blocking;  // the native thread's collection need not wait for us
        t = std::thread(attachedNative, m_app, &ok);
        // Joined inside the region, so the test thread stays marked as blocking for as long as the
        // native thread may collect.
        t.join();
    }
    EXPECT_TRUE(ok.load());
}

void uncaught(void*) { rt::throwNew(cid::java_lang_IllegalStateException); }

TEST_F(Threads, PendingExceptionIsPerThreadAndDrainedWhenAThreadEnds) {
    ASSERT_GE(java_lang_Thread::start(newObject<java_lang_Thread>(newObject<Task>(&uncaught, nullptr))), 0);
    ASSERT_TRUE(waitFor([] { return java_lang_Thread::activeCount() == 1; }));
    // Nothing is pending on the test thread: the other thread's exception stayed with that thread
    // and was logged when it ended.
    EXPECT_EQ(Application::checkException(0), 0);
    EXPECT_TRUE(m_log.contains("uncaught exception java_lang_IllegalStateException"));
}

}  // namespace

}  // namespace thread_test
