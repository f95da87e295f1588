/*
 * Refills an address's bucket for the time since its last call and then spends one token, all
 * under one mutex. A refused call stores the refilled amount and its time too, so waiting keeps
 * counting. Full buckets are dropped every ten seconds or when the table reaches its cap.
 */
#include "server/rate_limit.h"

#include <algorithm>

bool RateLimit::Take(const std::string& address, int64_t now_ms, const SubmissionRate& rate) {
  std::lock_guard<std::mutex> hold(mutex_);
  if (now_ms - last_forget_ms_ >= 10'000 || buckets_.size() >= kAddresses) {
    Forget(now_ms, rate);
  }
  auto found = buckets_.find(address);
  if (found == buckets_.end()) {
    if (buckets_.size() >= kAddresses) {
      return false;
    }
    found = buckets_.emplace(address, Bucket{rate.burst, now_ms}).first;
  }
  Bucket& bucket = found->second;
  bucket.tokens = std::min(
      rate.burst, bucket.tokens + static_cast<double>(std::max<int64_t>(0, now_ms - bucket.at_ms)) * rate.PerMs());
  bucket.at_ms = now_ms;
  // With 0.5 left and 10,000 ms passed at 6 a minute, 1.5 stands here and 0.5 remains.
  if (bucket.tokens < 1.0) {
    return false;
  }
  bucket.tokens -= 1.0;
  return true;
}

void RateLimit::Forget(int64_t now_ms, const SubmissionRate& rate) {
  last_forget_ms_ = now_ms;
  for (auto it = buckets_.begin(); it != buckets_.end();) {
    const double tokens = it->second.tokens + static_cast<double>(now_ms - it->second.at_ms) * rate.PerMs();
    it = tokens >= rate.burst ? buckets_.erase(it) : std::next(it);
  }
}
