// ConnectionPool: a store's few database connections, lent one to a call. A call waits while every
// connection is lent; the lease hands its connection back however the call ends.
#pragma once

#include <condition_variable>
#include <memory>
#include <mutex>
#include <vector>

template <typename Connection>
class ConnectionPool {
 public:
  void Add(std::unique_ptr<Connection> connection) {
    {
      std::lock_guard<std::mutex> hold(mutex_);
      idle_.push_back(std::move(connection));
    }
    returned_.notify_one();
  }

  class Lease {
   public:
    explicit Lease(ConnectionPool& pool) : pool_(pool) {
      std::unique_lock<std::mutex> hold(pool_.mutex_);
      pool_.returned_.wait(hold, [this] { return !pool_.idle_.empty(); });
      connection_ = std::move(pool_.idle_.back());
      pool_.idle_.pop_back();
    }
    ~Lease() { pool_.Add(std::move(connection_)); }
    Lease(const Lease&) = delete;
    Lease& operator=(const Lease&) = delete;
    Connection& operator*() const { return *connection_; }
    Connection* operator->() const { return connection_.get(); }

   private:
    ConnectionPool& pool_;
    std::unique_ptr<Connection> connection_;
  };

 private:
  std::mutex mutex_;
  std::condition_variable returned_;
  std::vector<std::unique_ptr<Connection>> idle_;
};
