// Signals and slots: connection order, double connections, either side destroyed first, re-entry.
#include "ui/sigslot.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace {

// Checks signals through listeners that write their names into a shared log, so the log shows who
// was called, how often and in what order. A connection is recorded on both sides, in the signal's
// connections and in the receiver's senders, and the tests compare the two after either side
// disconnects or is destroyed. Relay emits a second signal from inside a handler, which covers
// nested emits. The log must outlive the listeners, which keep only its address.
struct Listener : sigslot::has_slots {
  Listener(std::vector<std::string>* logIn, std::string nameIn) : log(logIn), name(std::move(nameIn)) {}
  void Heard() { log->push_back(name); }
  void Relay() {
    // Logged before the emit, so this entry comes ahead of everything the onward signal causes.
    // onward is used without a null check and must be set before Relay can be called.
    log->push_back(name + " relays");
    onward->emit();
  }

  std::vector<std::string>* log;
  std::string name;
  sigslot::signal0* onward = nullptr;
};

TEST(Sigslot, EmitCallsConnectionsInOrderAndTwiceWhenConnectedTwice) {
  std::vector<std::string> log;
  sigslot::signal0 signal;
  signal.emit();  // nothing connected: nothing happens
  Listener first(&log, "first");
  Listener second(&log, "second");
  signal.connect(&first, &Listener::Heard);
  signal.connect(&second, &Listener::Heard);
  signal.connect(&first, &Listener::Heard);
  signal.emit();
  EXPECT_EQ(log, (std::vector<std::string>{"first", "second", "first"}));
  // The receiver notes a signal once however often it is connected, while the signal keeps one
  // entry per connection: 1 sender against 3 connections.
  EXPECT_EQ(first.senders.size(), 1u);
  EXPECT_EQ(signal.connections.size(), 3u);
}

// The dying listener holds the first and third connections, so its destructor has to remove both
// around the one that stays, leaving 3 - 2 = 1.
TEST(Sigslot, ReceiverDestroyedFirstIsForgottenByTheSignal) {
  std::vector<std::string> log;
  sigslot::signal0 signal;
  Listener stays(&log, "stays");
  {
    Listener goes(&log, "goes");
    signal.connect(&goes, &Listener::Heard);
    signal.connect(&stays, &Listener::Heard);
    signal.connect(&goes, &Listener::Heard);
  }
  EXPECT_EQ(signal.connections.size(), 1u);
  signal.emit();
  EXPECT_EQ(log, (std::vector<std::string>{"stays"}));
}

TEST(Sigslot, SignalDestroyedFirstIsForgottenByTheReceiver) {
  std::vector<std::string> log;
  // Held by pointer so that the test can destroy the receiver after one signal and before the
  // other.
  auto listener = std::make_unique<Listener>(&log, "l");
  sigslot::signal0 kept;
  kept.connect(listener.get(), &Listener::Heard);
  {
    sigslot::signal0 gone;
    gone.connect(listener.get(), &Listener::Heard);
    gone.connect(listener.get(), &Listener::Heard);
    EXPECT_EQ(listener->senders.size(), 2u);
  }
  EXPECT_EQ(listener->senders.size(), 1u);
  EXPECT_EQ(listener->senders.count(&kept), 1u);
  // Destroying the receiver now must touch only the signal that still exists (the sanitizers
  // would catch a visit to the dead one).
  listener.reset();
  EXPECT_TRUE(kept.connections.empty());
  kept.emit();
  EXPECT_TRUE(log.empty());
}

TEST(Sigslot, DisconnectAllKeepsBothSidesInStep) {
  std::vector<std::string> log;
  Listener a(&log, "a");
  Listener b(&log, "b");
  sigslot::signal0 one;
  sigslot::signal0 two;
  one.connect(&a, &Listener::Heard);
  one.connect(&b, &Listener::Heard);
  two.connect(&a, &Listener::Heard);
  // Disconnecting from the receiver's side cuts a out of both signals but leaves b connected to
  // the first; the call on the signal further down does the reverse and clears b's record.
  a.disconnect_all();
  EXPECT_TRUE(a.senders.empty());
  EXPECT_TRUE(two.connections.empty());
  one.emit();
  EXPECT_EQ(log, (std::vector<std::string>{"b"}));
  one.disconnect_all();
  EXPECT_TRUE(b.senders.empty());
}

TEST(Sigslot, AHandlerMayEmitAnotherSignal) {
  std::vector<std::string> log;
  sigslot::signal0 first;
  sigslot::signal0 second;
  Listener relay(&log, "relay");
  Listener end(&log, "end");
  relay.onward = &second;
  first.connect(&relay, &Listener::Relay);
  second.connect(&end, &Listener::Heard);
  // The relay's own lock and the signal's are taken again on this thread while already held.
  second.connect(&relay, &Listener::Heard);
  // The nested emit finishes inside this one: the relay logs itself, then the second signal calls
  // end and the relay's Heard in the order they were connected.
  first.emit();
  EXPECT_EQ(log, (std::vector<std::string>{"relay relays", "end", "relay"}));
}

TEST(Sigslot, CopyReceiverDirectsClonesAtTheNewReceiver) {
  std::vector<std::string> log;
  sigslot::signal0 signal;
  Listener original(&log, "original");
  Listener other(&log, "other");
  signal.connect(&original, &Listener::Heard);
  signal.connect(&other, &Listener::Heard);
  {
    Listener copy(&log, "copy");
    // The original keeps its connection and the clone goes to the end of the list, so copy is
    // heard last. The signal is also added to copy's senders; that record lets copy's destructor
    // remove the clone, and without it the emit after the block would call a destroyed listener.
    signal.copy_receiver(&original, &copy);
    EXPECT_EQ(copy.senders.count(&signal), 1u);
    signal.emit();
    EXPECT_EQ(log, (std::vector<std::string>{"original", "other", "copy"}));
  }
  log.clear();
  signal.emit();
  EXPECT_EQ(log, (std::vector<std::string>{"original", "other"}));
}

}  // namespace
