#pragma once
// The hosting platform's distribution SDK, reached by method name. The Android build
// supplies an implementation that calls the activity; tests use a scripted fake.
// Only the method names and argument and result types are fixed.
#include <memory>
#include <string>

class DistributionSdk {
 public:
  virtual ~DistributionSdk() = default;
  virtual int CallInt(const std::string& method) = 0;
  virtual bool CallBool(const std::string& method) = 0;
  virtual std::string CallString(const std::string& method) = 0;
  virtual void Call(const std::string& method) = 0;
  virtual void Call(const std::string& method, int arg) = 0;
  virtual void Call(const std::string& method, const std::string& arg) = 0;
  virtual void Call(const std::string& method, const std::string& arg1, const std::string& arg2) = 0;

  /// The SDK the bridge talks to on Android; null elsewhere.
  static std::shared_ptr<DistributionSdk>& Current() {
    static std::shared_ptr<DistributionSdk> sdk;
    return sdk;
  }
};
