/*
 * Looks up the target by name, offers the message to each of its components that is a
 * MessageReceiver, and logs a warning when nobody takes it.
 */
#include "platform/Messages.h"

#include "engine/GameObject.h"
#include "engine/Log.h"
#include "engine/Runtime.h"

namespace platform {

bool Messages::Send(const std::string& objectName, const std::string& method, const std::string& argument) {
  engine::GameObject* target = engine::Runtime::Get().FindDeep(objectName);
  if (!target || !target->activeInHierarchy()) {
    engine::Debug::LogWarning("SendMessage: no active object named " + objectName + " for " + method);
    return false;
  }
  bool handled = false;
  // A handler may add components; walk a copy of the list as it is now.
  std::vector<engine::Component*> components;
  for (const auto& c : target->components()) components.push_back(c.get());
  // ReceiveMessage stands left of the ||, so the remaining receivers still get the message after
  // one has handled it.
  for (engine::Component* c : components)
    if (auto* r = dynamic_cast<MessageReceiver*>(c)) handled = r->ReceiveMessage(method, argument) || handled;
  if (!handled) engine::Debug::LogWarning("SendMessage " + method + " has no receiver on " + objectName);
  return handled;
}

}  // namespace platform
