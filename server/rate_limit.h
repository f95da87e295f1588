// RateLimit: how many submissions one address may make, as a bucket that fills at a steady rate
// up to a burst, counted in this process. Addresses are forgotten once their bucket is full again,
// so the table holds only the addresses of the last minutes, and at most kAddresses of them (past
// that, new addresses wait for room: a flood of addresses is refused rather than let in).
#pragma once

#include <cstdint>
#include <mutex>
#include <string>
#include <unordered_map>

// A bucket that fills at per_minute up to burst.
struct SubmissionRate {
  double per_minute = 6;
  double burst = 4;
  double PerMs() const { return per_minute / 60'000.0; }
};

class RateLimit {
 public:
  static constexpr std::size_t kAddresses = 100'000;

  // Takes one from address's bucket at now_ms; false when it is empty. Every call gives the same rate.
  bool Take(const std::string& address, int64_t now_ms, const SubmissionRate& rate);

 private:
  struct Bucket {
    double tokens;
    int64_t at_ms;
  };
  void Forget(int64_t now_ms, const SubmissionRate& rate);

  std::mutex mutex_;
  std::unordered_map<std::string, Bucket> buckets_;
  int64_t last_forget_ms_ = 0;
};
