#pragma once
// Messages by name from the platform side: a phone's native code calls a method, by its name
// and with one text argument, on the scene object of a given name. A component takes part by
// deriving from MessageReceiver and answering the method names it knows.
#include <string>

namespace platform {

class MessageReceiver {
 public:
  virtual ~MessageReceiver() = default;
  // True when this receiver has a method of that name (it then handled the message).
  virtual bool ReceiveMessage(const std::string& method, const std::string& argument) = 0;
};

class Messages {
 public:
  // Delivers to every receiver on the first active object of that name (anywhere in the
  // world). False, logged, when there is no such object or no receiver knows the method.
  static bool Send(const std::string& objectName, const std::string& method, const std::string& argument);
};

}  // namespace platform
