// Argument-less signals and their receivers: whichever side dies first, the other forgets it.
#pragma once

#include <iterator>
#include <list>
#include <memory>
#include <mutex>
#include <set>

namespace sigslot {

// The lock every signal and receiver carries; the owning thread may take it again while holding it.
class multi_threaded_local {
 public:
  multi_threaded_local() = default;
  // A copy gets a lock of its own; locks are never shared.
  multi_threaded_local(const multi_threaded_local&) {}
  multi_threaded_local& operator=(const multi_threaded_local&) { return *this; }
  virtual ~multi_threaded_local() = default;

  virtual void lock() { section_.lock(); }
  virtual void unlock() { section_.unlock(); }

 private:
  std::recursive_mutex section_;
};

// Holds an object's lock for one scope, released on every way out.
class lock_block {
 public:
  explicit lock_block(multi_threaded_local* owner) : owner_(owner) { owner_->lock(); }
  ~lock_block() { owner_->unlock(); }
  lock_block(const lock_block&) = delete;
  lock_block& operator=(const lock_block&) = delete;

 private:
  multi_threaded_local* owner_;
};

class has_slots;

// What a receiver knows of a signal that points at it.
class _signal_base : public multi_threaded_local {
 public:
  virtual void remove_receiver(has_slots* receiver) = 0;
  virtual void copy_receiver(const has_slots* oldReceiver, has_slots* newReceiver) = 0;
};

// A receiver. Every screen element is one.
class has_slots : public multi_threaded_local {
 public:
  has_slots() = default;
  has_slots(const has_slots&) = delete;
  has_slots& operator=(const has_slots&) = delete;
  ~has_slots() override { disconnect_all(); }

  // Called by signals only.
  void add_sender(_signal_base* sender) {
    lock_block guard(this);
    senders.insert(sender);
  }
  void remove_sender(_signal_base* sender) {
    lock_block guard(this);
    senders.erase(sender);
  }

  // Drops every connection directed at this receiver, in every signal.
  void disconnect_all() {
    lock_block guard(this);
    for (_signal_base* sender : senders) {
      sender->remove_receiver(this);
    }
    senders.clear();
  }

  std::set<_signal_base*> senders;
};

class _connection_base0 {
 public:
  virtual ~_connection_base0() = default;
  virtual has_slots* receiver() const = 0;
  virtual void invoke() = 0;
  virtual std::unique_ptr<_connection_base0> clone() const = 0;
  virtual std::unique_ptr<_connection_base0> clone_for(has_slots* newReceiver) const = 0;
};

// One member function of one receiving object.
template <class Receiver>
class _connection0 : public _connection_base0 {
 public:
  using Handler = void (Receiver::*)();

  _connection0(Receiver* object, Handler handler) : object_(object), handler_(handler) {}

  has_slots* receiver() const override { return object_; }
  void invoke() override { (object_->*handler_)(); }
  std::unique_ptr<_connection_base0> clone() const override {
    return std::make_unique<_connection0>(object_, handler_);
  }
  std::unique_ptr<_connection_base0> clone_for(has_slots* newReceiver) const override {
    return std::make_unique<_connection0>(static_cast<Receiver*>(newReceiver), handler_);
  }

 private:
  Receiver* object_;
  Handler handler_;
};

// The state of an argument-less signal: the connections it owns, in connection order.
class _signal_base0 : public _signal_base {
 public:
  _signal_base0() = default;
  _signal_base0(const _signal_base0&) = delete;
  _signal_base0& operator=(const _signal_base0&) = delete;
  ~_signal_base0() override { disconnect_all(); }

  void disconnect_all() {
    lock_block guard(this);
    for (const std::unique_ptr<_connection_base0>& connection : connections) {
      connection->receiver()->remove_sender(this);
    }
    connections.clear();
  }

  // The caller is the receiver itself, which clears its own senders.
  void remove_receiver(has_slots* receiver) override {
    lock_block guard(this);
    auto it = connections.begin();
    while (it != connections.end()) {
      const auto next = std::next(it);
      if ((*it)->receiver() == receiver) {
        connections.erase(it);
      }
      it = next;
    }
  }

  void copy_receiver(const has_slots* oldReceiver, has_slots* newReceiver) override {
    lock_block guard(this);
    const auto end = connections.end();
    // Appended clones land after the end we took, so they are not copied again.
    auto last = connections.empty() ? end : std::prev(end);
    if (last == end) {
      return;
    }
    for (auto it = connections.begin();; ++it) {
      if ((*it)->receiver() == oldReceiver) {
        connections.push_back((*it)->clone_for(newReceiver));
        newReceiver->add_sender(this);
      }
      if (it == last) {
        break;
      }
    }
  }

  std::list<std::unique_ptr<_connection_base0>> connections;
};

class signal0 : public _signal_base0 {
 public:
  // Connecting the same handler twice makes two connections: each emit calls it twice.
  template <class Receiver>
  void connect(Receiver* object, void (Receiver::*handler)()) {
    lock_block guard(this);
    connections.push_back(std::make_unique<_connection0<Receiver>>(object, handler));
    object->add_sender(this);
  }

  // Calls every connection in the order it was made. A handler may emit other signals.
  void emit() {
    lock_block guard(this);
    const auto end = connections.end();
    auto it = connections.begin();
    while (it != end) {
      const auto next = std::next(it);
      (*it)->invoke();
      it = next;
    }
  }
};

}  // namespace sigslot
