// RateLimit: how many submissions one address may make, as a bucket that fills at a steady rate
// up to a burst. Addresses are forgotten once their bucket is full again, so the table holds only
// the addresses of the last minutes, and at most kAddresses of them (past that, new addresses
// wait for room: a flood of addresses is refused rather than let in).
#pragma once

#include <cstdint>
#include <mutex>
#include <string>
#include <unordered_map>

class RateLimit {
 public:
  static constexpr std::size_t kAddresses = 100'000;

  RateLimit(double per_minute, double burst) : per_ms_(per_minute / 60'000.0), burst_(burst) {}
  // Takes one from address's bucket at now_ms; false when it is empty.
  bool Take(const std::string& address, int64_t now_ms);

 private:
  struct Bucket {
    double tokens;
    int64_t at_ms;
  };
  void Forget(int64_t now_ms);

  double per_ms_;
  double burst_;
  std::mutex mutex_;
  std::unordered_map<std::string, Bucket> buckets_;
  int64_t last_forget_ms_ = 0;
};
