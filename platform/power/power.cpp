// Power listeners: a queue per listener, a process-wide list of the started
// ones (for injection), and an optional private system-bus connection that is
// read (never waited on here) when the owner reads. An injected notice also
// writes the listener's eventfd, so that an owner waiting on waitHandles()
// wakes for it.
#include "platform/power/power.h"

#include "platform/log/log.h"

#include <cstdint>
#include <algorithm>
#include <dbus/dbus.h>
#include <sys/eventfd.h>
#include <unistd.h>
#include <vector>

namespace platform {

struct PowerNotifications::State {
  std::mutex mutex;
  bool started = false;
  std::deque<PowerState> notices;
  DBusConnection* bus = nullptr;  // owner thread only
  // Non-blocking counter written once per injected notice, so the owner's poll on it wakes; -1
  // when eventfd failed, and then injected notices still queue but wake no waiter.
  int injected = ::eventfd(0, EFD_CLOEXEC | EFD_NONBLOCK);  // written per injected notice
  ~State() {
    if (injected >= 0) ::close(injected);
  }
};

namespace {

constexpr const char* kSleepMatch =
    "type='signal',sender='org.freedesktop.login1',interface='org.freedesktop.login1.Manager',"
    "member='PrepareForSleep',path='/org/freedesktop/login1'";

// The mutex and the list are allocated once and never deleted, so they stay usable from listeners
// destroyed while the process exits.
std::mutex& listenersMutex() {
  static std::mutex* m = new std::mutex;
  return *m;
}
std::vector<std::weak_ptr<PowerNotifications::State>>& listeners() {
  static auto* list = new std::vector<std::weak_ptr<PowerNotifications::State>>;
  return *list;
}

DBusConnection* connectToLogind() {
  // Thread support is set up once, in a function-local static, before the first private connection
  // is made.
  static const bool threadsReady = dbus_threads_init_default();
  (void)threadsReady;
  DBusError error;
  dbus_error_init(&error);
  DBusConnection* bus = dbus_bus_get_private(DBUS_BUS_SYSTEM, &error);
  if (!bus) {
    dbus_error_free(&error);
    return nullptr;  // no system bus: no notices from the machine
  }
  // Otherwise libdbus would end the whole process when the system bus connection drops.
  dbus_connection_set_exit_on_disconnect(bus, FALSE);
  // A failed match leaves a connection that would deliver no sleep signals; being private, it is
  // closed and unreferenced here.
  dbus_bus_add_match(bus, kSleepMatch, &error);
  if (dbus_error_is_set(&error)) {
    platformLog(LogLevel::Warning, "power: cannot watch logind: %s", error.message);
    dbus_error_free(&error);
    dbus_connection_close(bus);
    dbus_connection_unref(bus);
    return nullptr;
  }
  return bus;
}

// Takes the pointer by reference and clears it, so a second call does nothing and later pollBus
// and waitHandles calls see no bus.
void closeBus(DBusConnection*& bus) {
  if (!bus) return;
  dbus_connection_close(bus);
  dbus_connection_unref(bus);
  bus = nullptr;
}

// Moves waiting logind signals into the queue.
void pollBus(PowerNotifications::State& s) {
  if (!s.bus) return;
  // Timeout 0 only moves what is already on the socket; false means the connection is gone, so it
  // is closed and later reads skip the bus.
  if (!dbus_connection_read_write(s.bus, 0)) {  // disconnected
    closeBus(s.bus);
    return;
  }
  while (DBusMessage* message = dbus_connection_pop_message(s.bus)) {
    // A PrepareForSleep whose argument is not one boolean is dropped. True (going to sleep) queues
    // Suspend and false (waking) queues On.
    if (dbus_message_is_signal(message, "org.freedesktop.login1.Manager", "PrepareForSleep")) {
      dbus_bool_t goingToSleep = FALSE;
      DBusError error;
      dbus_error_init(&error);
      if (dbus_message_get_args(message, &error, DBUS_TYPE_BOOLEAN, &goingToSleep, DBUS_TYPE_INVALID)) {
        std::lock_guard<std::mutex> lock(s.mutex);
        s.notices.push_back(goingToSleep ? PowerState::Suspend : PowerState::On);
      }
      dbus_error_free(&error);
    }
    // Each popped message is unreferenced, whether it matched or not.
    dbus_message_unref(message);
  }
}

}  // namespace

// State is shared so that injectPowerNotice, which holds it through a weak_ptr, keeps it alive
// while delivering even if this object is destroyed meanwhile.
PowerNotifications::PowerNotifications() : state_(std::make_shared<State>()) {}

PowerNotifications::~PowerNotifications() { stop(); }

bool PowerNotifications::start() {
  {
    std::lock_guard<std::mutex> lock(state_->mutex);
    // started is set under the lock before the slower bus connection, so a second start returns at
    // once and a restart begins with an empty queue.
    if (state_->started) return true;
    state_->started = true;
    state_->notices.clear();
  }
  // A null bus still leaves the listener started and listed, so injected notices keep arriving.
  state_->bus = connectToLogind();
  std::lock_guard<std::mutex> lock(listenersMutex());
  listeners().push_back(state_);
  return true;
}

void PowerNotifications::stop() {
  {
    std::lock_guard<std::mutex> lock(state_->mutex);
    if (!state_->started) return;
    // Cleared under the state's lock first, so an injection racing with stop sees it stopped and
    // drops its notice.
    state_->started = false;
    state_->notices.clear();
  }
  closeBus(state_->bus);
  std::lock_guard<std::mutex> lock(listenersMutex());
  auto& list = listeners();
  list.erase(std::remove_if(list.begin(), list.end(),
                            [&](const auto& w) {
                              auto s = w.lock();
                              // Expired entries of destroyed listeners are pruned in the same
                              // pass.
                              return !s || s == state_;
                            }),
             list.end());
}

bool PowerNotifications::isStarted() const {
  std::lock_guard<std::mutex> lock(state_->mutex);
  return state_->started;
}

std::optional<PowerState> PowerNotifications::read() {
  if (!isStarted()) return std::nullopt;
  uint64_t count;
  // Empties the eventfd counter whatever its count, so the descriptor stops being readable; the
  // queue is what holds the notices.
  while (state_->injected >= 0 && ::read(state_->injected, &count, sizeof count) > 0) {
  }
  // Bus signals are queued before the front is taken, so bus and injected notices come out in the
  // order they were queued.
  pollBus(*state_);
  std::lock_guard<std::mutex> lock(state_->mutex);
  if (state_->notices.empty()) return std::nullopt;
  const PowerState notice = state_->notices.front();
  state_->notices.pop_front();
  return notice;
}

std::vector<int> PowerNotifications::waitHandles() const {
  std::vector<int> out;
  if (!isStarted()) return out;
  if (state_->injected >= 0) out.push_back(state_->injected);
  int fd = -1;
  // The bus descriptor is left out when there is no connection or pollBus has closed a dropped
  // one.
  if (state_->bus && dbus_connection_get_unix_fd(state_->bus, &fd) && fd >= 0) out.push_back(fd);
  return out;
}

void injectPowerNotice(PowerState notice) {
  // Strong references are collected under listenersMutex, then each notice is delivered under only
  // that state's mutex, so the two locks are never held together here.
  std::vector<std::shared_ptr<PowerNotifications::State>> targets;
  {
    std::lock_guard<std::mutex> lock(listenersMutex());
    for (const auto& w : listeners()) {
      if (auto s = w.lock()) targets.push_back(std::move(s));
    }
  }
  for (const auto& s : targets) {
    std::lock_guard<std::mutex> lock(s->mutex);
    if (!s->started) continue;
    s->notices.push_back(notice);
    const uint64_t one = 1;
    // The write's result is ignored; the counter only makes the descriptor readable.
    if (s->injected >= 0) (void)!::write(s->injected, &one, sizeof one);
  }
}

}  // namespace platform
