// Vector and Stack: growth tables, a random operation sequence checked
// against a plain model, the error cases and monitor release on every way
// out, and concurrent appends from two Java threads.
#include <random>

#include "javalib/vector.h"
#include "tests/javalib/util_fixture.h"

using namespace utiltest;

namespace vector_test {

namespace {

// Adds one check to UtilTest: whether the calling thread still owns an object's monitor. The error
// and empty-stack cases use it to show that a Vector or Stack method gives its monitor back even
// when it ends by raising.
class VectorTest : public UtilTest {
protected:
    bool holdsMonitor(Object* o) { return m_app->monitors().ownedByCaller(o); }
};

// Each row lists the capacity after each append. For {4, 3}, four appends fit; the fifth grows by
// the increment to 7, and the eighth to 10. For {0, 0}, doubling zero stays zero, so the one-slot
// minimum wins: 1, 2, 4, 4, 8. For {1, -5}, the negative increment doubles just as zero does.
TEST_F(VectorTest, GrowthFollowsIncrementOrDoubling) {
    struct Case {
        jint initial, increment;
        std::vector<jint> capacities;  // capacity after each addElement
    } cases[] = {
        {10, 0, {10, 10, 10, 10, 10, 10, 10, 10, 10, 10, 20, 20}},
        {0, 0, {1, 2, 4, 4, 8}},
        {4, 3, {4, 4, 4, 4, 7, 7, 7, 10}},
        {1, -5, {1, 2, 4}},
    };
    for (const Case& c : cases) {
        auto* v = newObject<java_util_Vector>(c.initial, c.increment);
        EXPECT_EQ(v->capacity(), c.initial);
        for (size_t i = 0; i < c.capacities.size(); ++i) {
            // The vector appends itself, so the test needs no other object to store.
            v->addElement(v);
            EXPECT_EQ(v->capacity(), c.capacities[i]) << c.initial << "/" << c.increment << " add " << i;
        }
    }
    // The no-argument constructor starts at capacity 10, and the one-argument form leaves the
    // increment at 0, which means doubling.
    EXPECT_EQ(newObject<java_util_Vector>()->capacity(), 10);
    EXPECT_EQ(newObject<java_util_Vector>(7)->m_capacityIncrement, 0);
}

// A negative initial capacity raises IllegalArgumentException with pool message "#140". The object
// it leaves behind has no element array.
TEST_F(VectorTest, NegativeCapacityRaisesWithPoolMessage) {
    auto* v = newObject<java_util_Vector>(-1, 0);
    EXPECT_EQ(pendingMessage(), "#140");
    EXPECT_EQ(takeException(), cid::java_lang_IllegalArgumentException);
    EXPECT_EQ(v->m_elementData, nullptr);
    // What is left of it still behaves: empty, and it grows on demand.
    EXPECT_EQ(v->size(), 0);
    // Even with a null element array, addElement allocates on demand and raises nothing.
    v->addElement(v);
    EXPECT_EQ(v->size(), 1);
    EXPECT_EQ(takeException(), 0);
}

// Random operations against a std::vector of ids (-1 = null) that applies
// the same growth rule; elements are Keys compared by id, so equal-but-not-
// identical objects exercise equals.
TEST_F(VectorTest, RandomOperationsMatchModel) {
    // There are twelve keys: slots 0..5 and 6..11 hold two distinct Keys for each id 0..5. For
    // example, key(3, true) is slot 9, a different object with id 3, so removeElement, indexOf and
    // contains must match by equals and not by identity.
    constexpr jint kIds = 6;
    ObjectArray* keys = keepArray(2 * kIds);
    for (jint i = 0; i < 2 * kIds; ++i) {
        Key* k = newObject<Key>(i % kIds, i % kIds);
        keys->data()[i] = k;
    }
    auto key = [&](jint id, bool twin) { return keys->data()[id + (twin ? kIds : 0)]; };
    // Null maps to -1, the same value the model uses for a null element.
    auto idOf = [](Object* o) { return o ? static_cast<Key*>(o)->m_id : -1; };

    // The fixed seed makes every run perform the same 3600 operations, so a failure can be
    // reproduced.
    std::mt19937 rng(1234);
    for (jint round = 0; round < 6; ++round) {
        // Rounds 0 and 3 use increment 0 (doubling) and the others use the round number. The
        // initial capacity is also the round number, so round 0 starts with no slots at all.
        const jint increment = round % 3 == 0 ? 0 : round;
        auto* v = newObject<java_util_Vector>(round, increment);
        std::vector<jint> model;
        jint capacity = round;
        // This is the model of the growth rule: no change if min already fits; otherwise the
        // capacity grows by the increment or doubles, and min is taken if that is still short.
        // Example: capacity 5, increment 0, min 12 doubles to 10, which is less than 12, so the
        // capacity becomes 12.
        auto growTo = [&](jint min) {
            if (min <= capacity) return;
            jint next = increment > 0 ? capacity + increment : capacity * 2;
            capacity = next < min ? min : next;
        };
        for (int step = 0; step < 600; ++step) {
            const jint n = static_cast<jint>(model.size());
            // The id is uniform over -1..5, where -1 means null. A non-null element is drawn at
            // random from either twin key.
            const jint id = static_cast<jint>(rng() % (kIds + 1)) - 1;  // -1: null
            Object* obj = id < 0 ? nullptr : key(id, rng() % 2);
            // Operations 0 and 1 both append, which makes growth twice as likely as any other
            // single operation.
            const int op = static_cast<int>(rng() % 11);
            switch (op) {
            case 0:
            case 1:
                v->addElement(obj);
                growTo(n + 1);
                model.push_back(id);
                break;
            case 2: {
                // The index ranges over 0..n inclusive; inserting at n appends.
                jint at = static_cast<jint>(rng() % (n + 1));
                v->insertElementAt(obj, at);
                growTo(n + 1);
                model.insert(model.begin() + at, id);
                break;
            }
            case 3:
                if (n) {
                    jint at = static_cast<jint>(rng() % n);
                    v->removeElementAt(at);
                    model.erase(model.begin() + at);
                }
                break;
            case 4:
                if (n) {
                    jint at = static_cast<jint>(rng() % n);
                    v->setElementAt(obj, at);
                    model[at] = id;
                }
                break;
            case 5: {
                // Both sides remove only the first equal element, and the result reports whether
                // one was found.
                auto it = std::find(model.begin(), model.end(), id);
                EXPECT_EQ(v->removeElement(obj), it != model.end());
                if (it != model.end()) model.erase(it);
                break;
            }
            case 6: {
                // The start index can be n or n+1, past the count; indexOf must then return -1
                // without raising.
                jint from = static_cast<jint>(rng() % (n + 2));
                jint expect = -1;
                for (jint i = from; i < n; ++i)
                    if (model[i] == id) {
                        expect = i;
                        break;
                    }
                EXPECT_EQ(v->indexOf(obj, from), expect);
                jint last = -1;
                for (jint i = n - 1; i >= 0; --i)
                    if (model[i] == id) {
                        last = i;
                        break;
                    }
                EXPECT_EQ(v->lastIndexOf(obj), last);
                EXPECT_EQ(v->contains(obj), last >= 0);
                break;
            }
            case 7: {
                // The new size ranges over 0..n+3. Shrinking never changes the capacity, and
                // growing grows it only past the current capacity. New slots in the model are -1
                // (null).
                jint size = static_cast<jint>(rng() % (n + 4));
                v->setSize(size);
                if (size > n && size > capacity) growTo(size);
                model.resize(size, -1);
                break;
            }
            case 8:
                if (rng() % 4 == 0) {
                    // trimToSize makes the capacity exactly the count.
                    v->trimToSize();
                    capacity = n;
                } else {
                    // min often falls below the capacity, where ensureCapacity must leave it
                    // alone.
                    jint min = static_cast<jint>(rng() % (capacity + 6));
                    v->ensureCapacity(min);
                    growTo(min);
                }
                break;
            case 9:
                // Clearing happens on only one in eight of these draws, so the vector still
                // reaches sizes that force growth.
                if (rng() % 8 == 0) {
                    v->removeAllElements();
                    model.clear();
                }
                break;
            case 10:
                // A collection in the middle of the sequence must leave the elements and the
                // capacity as they were.
                collect();
                break;
            }
            // After every operation the vector must match the model: no exception, the same size
            // and capacity, and every slot equal, including those past the count. Those slots must
            // be null, so removals and setSize have to clear the slots they vacate.
            ASSERT_EQ(takeException(), 0) << "op " << op;
            ASSERT_EQ(v->size(), static_cast<jint>(model.size()));
            ASSERT_EQ(v->capacity(), capacity) << "op " << op << " step " << step;
            for (jint i = 0; i < v->capacity(); ++i)
                ASSERT_EQ(idOf(v->m_elementData->data()[i]), i < v->size() ? model[i] : -1) << "slot " << i;
        }
    }
}

// The cases hold the vector at two elements [v, null]. Each case names the exception and its
// message. For ArrayIndexOutOfBoundsException the message is "#187" followed by the bad index, as
// in "#1872" or "#187-1". After each case the monitor must be released and both slots must be
// unchanged.
TEST_F(VectorTest, IndexErrorsLeaveVectorUnchanged) {
    auto* v = newObject<java_util_Vector>();
    v->addElement(v);
    v->addElement(nullptr);
    struct Case {
        const char* what;
        std::function<void()> call;
        jint exception;
        std::string message;
    } cases[] = {
        {"elementAt(2)", [&] { EXPECT_EQ(v->elementAt(2), nullptr); }, cid::java_lang_ArrayIndexOutOfBoundsException, "#1872"},
        {"elementAt(-1)", [&] { v->elementAt(-1); }, cid::java_lang_ArrayIndexOutOfBoundsException, "#187-1"},
        {"get(5)", [&] { v->get(5); }, cid::java_lang_ArrayIndexOutOfBoundsException, "#1875"},
        {"setElementAt(2)", [&] { v->setElementAt(v, 2); }, cid::java_lang_ArrayIndexOutOfBoundsException, "#1872"},
        {"removeElementAt(2)", [&] { v->removeElementAt(2); }, cid::java_lang_ArrayIndexOutOfBoundsException, "#1872"},
        {"insertElementAt(3)", [&] { v->insertElementAt(v, 3); }, cid::java_lang_ArrayIndexOutOfBoundsException, "#1873"},
        {"insertElementAt(-1)", [&] { v->insertElementAt(v, -1); }, cid::java_lang_ArrayIndexOutOfBoundsException, "#187-1"},
        {"lastIndexOf(x, 2)", [&] { EXPECT_EQ(v->lastIndexOf(v, 2), -1); }, cid::java_lang_IndexOutOfBoundsException, "2"},
    };
    for (Case& c : cases) {
        c.call();
        EXPECT_EQ(pendingMessage(), c.message) << c.what;
        EXPECT_EQ(takeException(), c.exception) << c.what;
        EXPECT_FALSE(holdsMonitor(v)) << c.what;
        EXPECT_EQ(v->size(), 2);
        EXPECT_EQ(v->m_elementData->data()[0], v);
        EXPECT_EQ(v->m_elementData->data()[1], nullptr);
    }
    // Edges that are not errors.
    EXPECT_EQ(v->lastIndexOf(v, -1), -1);
    EXPECT_EQ(v->indexOf(v, 5), -1);
    EXPECT_EQ(v->indexOf(nullptr), 1);
    v->insertElementAt(nullptr, 2);  // at the count: appends
    EXPECT_EQ(v->size(), 3);
    EXPECT_EQ(takeException(), 0);
    EXPECT_FALSE(holdsMonitor(v));
}

// With capacity 4 and four elements, setSize(1) must null slots 1..3. setSize(9) then doubles 4 to
// 8, which is still short, so the capacity becomes 9.
TEST_F(VectorTest, SizeChangesAndCopies) {
    auto* v = newObject<java_util_Vector>(4, 0);
    for (int i = 0; i < 4; ++i) v->addElement(v);
    v->setSize(1);
    EXPECT_EQ(v->size(), 1);
    EXPECT_EQ(v->m_elementData->data()[1], nullptr);
    EXPECT_EQ(v->m_elementData->data()[3], nullptr);
    v->setSize(9);
    EXPECT_EQ(v->capacity(), 9);
    EXPECT_EQ(v->elementAt(8), nullptr);
    EXPECT_EQ(v->lastElement(), nullptr);
    EXPECT_EQ(v->firstElement(), v);

    v->removeElementAt(8);  // the last: nothing moves, the slot is cleared
    EXPECT_EQ(v->size(), 8);

    // The copy gets capacity equal to the source's count (8), not the source's capacity (9).
    auto* copy = newObject<java_util_Vector>(v);
    EXPECT_EQ(copy->size(), 8);
    EXPECT_EQ(copy->capacity(), 8);
    EXPECT_EQ(copy->elementAt(0), v);

    ObjectArray* out = newObjectArray(cid::Object, 8);
    v->copyInto(out);
    EXPECT_EQ(out->data()[0], v);
    ObjectArray* shortOut = newObjectArray(cid::Object, 1);
    v->copyInto(shortOut);  // shorter than the count: only what fits
    EXPECT_EQ(shortOut->data()[0], v);

    // removeAllElements keeps the capacity at 9 but nulls every slot. firstElement and lastElement
    // on the empty vector then return null, and no exception is pending at the end.
    v->removeAllElements();
    EXPECT_EQ(v->size(), 0);
    EXPECT_EQ(v->capacity(), 9);
    for (jint i = 0; i < 9; ++i) EXPECT_EQ(v->m_elementData->data()[i], nullptr);
    EXPECT_EQ(v->firstElement(), nullptr);
    EXPECT_EQ(v->lastElement(), nullptr);
    EXPECT_TRUE(v->isEmpty());
    EXPECT_EQ(takeException(), 0);
}

// A Stack is a Vector with the same default capacity 10. Calling peek or pop when empty returns
// null and raises EmptyStackException with message "#1", and releases the monitor. search counts
// from the top, starting at 1, and matches by equals.
TEST_F(VectorTest, StackOperations) {
    auto* s = newObject<java_util_Stack>();
    EXPECT_EQ(s->classId(), cid::java_util_Stack);
    EXPECT_TRUE(instanceOf(s, cid::java_util_Vector));
    EXPECT_EQ(s->capacity(), 10);
    EXPECT_TRUE(s->empty());

    EXPECT_EQ(s->peek(), nullptr);
    EXPECT_EQ(pendingMessage(), "#1");
    EXPECT_EQ(takeException(), cid::java_util_EmptyStackException);
    EXPECT_EQ(s->pop(), nullptr);
    EXPECT_EQ(takeException(), cid::java_util_EmptyStackException);
    EXPECT_FALSE(holdsMonitor(s));

    Object* a = newObject<Key>(1, 1);
    Object* b = newObject<Key>(2, 2);
    EXPECT_EQ(s->push(a), a);
    EXPECT_EQ(s->push(b), b);
    EXPECT_EQ(s->search(b), 1);
    EXPECT_EQ(s->search(a), 2);
    EXPECT_EQ(s->search(newObject<Key>(1, 1)), 2);  // by equals
    EXPECT_EQ(s->search(s), -1);
    EXPECT_EQ(s->peek(), b);
    EXPECT_EQ(s->pop(), b);
    EXPECT_EQ(s->pop(), a);
    EXPECT_TRUE(s->empty());
    EXPECT_EQ(s->pop(), nullptr);
    EXPECT_EQ(takeException(), cid::java_util_EmptyStackException);
    EXPECT_EQ(s->size(), 0);
}

// One job is shared by the two Java threads and the test thread; each of them appends count times.
struct AppendJob {
    java_util_Vector* vector;
    int count;
};

void appendMany(void* arg) {
    auto* job = static_cast<AppendJob*>(arg);
    for (int i = 0; i < job->count; ++i) job->vector->addElement(job->vector);
}

// Wraps a plain function and its argument as a Runnable object so that a java_lang_Thread can run
// it. getInterface hands out the Runnable view only for the Runnable id and null for any other id.
class Job : public Object, public java_lang_Runnable {
public:
    Job(void (*fn)(void*), void* arg) : Object(cid::Object), m_fn(fn), m_arg(arg) {}
    void* getInterface(jint id) override {
        return id == cid::java_lang_Runnable ? static_cast<java_lang_Runnable*>(this) : nullptr;
    }
    void run() override { m_fn(m_arg); }
    void (*m_fn)(void*);
    void* m_arg;
};

// The vector starts at capacity 0 and doubles, so the three appenders overlap many reallocations.
// Three times 2000 appends must give exactly 6000 elements, every one the vector itself. A lost
// append would show as a short count, and a copy torn by a race would show as a null slot.
TEST_F(VectorTest, ConcurrentAppendsAreSerialised) {
    auto* v = newObject<java_util_Vector>(0, 0);
    m_keep = v;
    AppendJob job{v, 2000};
    auto* t1 = newObject<java_lang_Thread>(newObject<Job>(&appendMany, &job));
    auto* t2 = newObject<java_lang_Thread>(newObject<Job>(&appendMany, &job));
    // A negative result from start fails the test before anything joins.
    ASSERT_GE(java_lang_Thread::start(t1), 0);
    ASSERT_GE(java_lang_Thread::start(t2), 0);
    appendMany(&job);
    t1->join();
    t2->join();
    EXPECT_EQ(v->size(), 6000);
    for (jint i = 0; i < v->size(); ++i) ASSERT_EQ(v->m_elementData->data()[i], v);
}

}  // namespace

}  // namespace vector_test
