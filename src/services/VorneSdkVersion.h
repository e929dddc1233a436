#pragma once
// The kit's version text, shown by the service debugger.
namespace vorne {

struct VorneSdkVersion {
  static constexpr const char* _version = "1.3.0";
  static constexpr const char* Version = _version;
};

}  // namespace vorne
