/*
 * Turns an older installation's preferences XML into a queue of messages and sends them to a named
 * scene object. Create has to accept the class name first; until then GetSharedPreferences only
 * records the call. After that it reads the file, has MessagesFor build the whole queue at once,
 * and lets SendFrom deliver it through MainThread::Later. The queue ends with the completion
 * message even when the file is absent, too large or malformed, so the receiver's wait ends in
 * those cases too.
 */
#ifndef __EMSCRIPTEN__
#include <libxml/parser.h>
#include <libxml/tree.h>
#endif

#include <fstream>
#include <memory>

#include "engine/Application.h"
#include "engine/Log.h"
#include "platform/MainThread.h"
#include "platform/Messages.h"
#include "platform/ServiceEvents.h"
#include "platform/StandIns.h"

namespace platform {
namespace {

constexpr const char* kComplete = "SharedPreferenceMigrationComplete";

#ifndef __EMSCRIPTEN__
// A missing attribute and an empty one both come back as an empty string; Has tells them apart.
// The value belongs to the caller, hence the copy and the xmlFree.
std::string Attr(xmlNode* node, const char* name) {
  xmlChar* v = xmlGetProp(node, reinterpret_cast<const xmlChar*>(name));
  if (!v) return {};
  std::string s(reinterpret_cast<const char*>(v));
  xmlFree(v);
  return s;
}

bool Has(xmlNode* node, const char* name) { return xmlHasProp(node, reinterpret_cast<const xmlChar*>(name)) != nullptr; }

std::string Content(xmlNode* node) {
  xmlChar* v = xmlNodeGetContent(node);
  if (!v) return {};
  std::string s(reinterpret_cast<const char*>(v));
  xmlFree(v);
  return s;
}

#endif

// The messages of a queue, one a frame.
void SendFrom(std::shared_ptr<std::vector<LegacyPrefsStandIn::Message>> queue, std::size_t i, std::string target) {
  // The queue must not be empty, since the element is read before any size check. The closing
  // kComplete guarantees that.
  const auto& m = (*queue)[i];
  Messages::Send(target, m.method, m.argument);
  // The captured shared pointer keeps the queue alive until its last message has gone out.
  if (i + 1 < queue->size()) MainThread::Later(0, [queue, i, target] { SendFrom(queue, i + 1, target); });
}

}  // namespace

#ifdef __EMSCRIPTEN__
// A browser never holds an older installation's file; were one there, it is not read.
std::vector<LegacyPrefsStandIn::Message> LegacyPrefsStandIn::MessagesFor(const std::string&, std::string& problem) {
  problem = "this build reads no preferences XML";
  return {{kComplete, ""}};
}
#else
std::vector<LegacyPrefsStandIn::Message> LegacyPrefsStandIn::MessagesFor(const std::string& xml, std::string& problem) {
  std::vector<Message> out;
  // The caller reads at most one byte past the limit, so an oversized file is caught here before
  // any parsing.
  if (xml.size() > kMaxFileBytes) {
    problem = "larger than the " + std::to_string(kMaxFileBytes) + " bytes a preferences file may be";
    out.push_back({kComplete, ""});
    return out;
  }
  // A preferences file has no document type. One with its own declares entities, which are
  // expanded without end when read ("billion laughs"): the parse stops at the declaration.
  const std::unique_ptr<xmlParserCtxt, decltype(&xmlFreeParserCtxt)> ctxt(xmlNewParserCtxt(), &xmlFreeParserCtxt);
  bool declaresType = false;
  if (ctxt) {
    ctxt->_private = &declaresType;
    // This handler takes the place of the one that would create the subset, so the flag is what
    // reports the declaration. It captures nothing because libxml2 wants a plain C function
    // pointer; the flag travels through _private instead.
    ctxt->sax->internalSubset = [](void* c, const xmlChar*, const xmlChar*, const xmlChar*) {
      auto* parser = static_cast<xmlParserCtxtPtr>(c);
      *static_cast<bool*>(parser->_private) = true;
      xmlStopParser(parser);
    };
  }
  // Without XML_PARSE_RECOVER a malformed file gives a null document, which ends as "not XML"
  // below.
  const std::unique_ptr<xmlDoc, decltype(&xmlFreeDoc)> doc(
      ctxt ? xmlCtxtReadMemory(ctxt.get(), xml.data(), static_cast<int>(xml.size()), "shared_prefs.xml", nullptr,
                               XML_PARSE_NONET | XML_PARSE_NOERROR | XML_PARSE_NOWARNING)
           : nullptr,
      &xmlFreeDoc);
  xmlNode* root = doc && !declaresType ? xmlDocGetRootElement(doc.get()) : nullptr;
  // Tested before the missing root: a stopped parse can leave no document, which would otherwise
  // be reported as "not XML".
  if (declaresType || (doc && doc->intSubset)) {
    problem = "it declares a document type; its entities are not read";
  } else if (!root) {
    problem = "not XML";
  } else if (xmlStrcmp(root->name, reinterpret_cast<const xmlChar*>("map")) != 0) {
    problem = "the root element is not <map>";
  } else {
    for (xmlNode* n = root->children; n; n = n->next) {
      // The whitespace between entries arrives as text nodes.
      if (n->type != XML_ELEMENT_NODE) continue;
      const std::string kind = reinterpret_cast<const char*>(n->name);
      const std::string key = Attr(n, "name");
      if (key.empty()) continue;
      if (key.size() > kMaxKeyBytes) {
        engine::Debug::LogWarning("Shared preferences reader: an entry's key of " + std::to_string(key.size()) +
                                  " bytes, beginning \"" + key.substr(0, 40) + "\", is longer than the " +
                                  std::to_string(kMaxKeyBytes) + " a key may be; skipped");
        continue;
      }
      // The converter splits "key:value" at the colons: a colon in a key, or in a number,
      // would carry the entry to a wrong key or value.
      const bool number = kind == "int" || kind == "long" || kind == "float";
      if (key.find(':') != std::string::npos || (number && Attr(n, "value").find(':') != std::string::npos)) {
        engine::Debug::LogWarning("Shared preferences reader: entry \"" + key + "\" has a colon in its key or number; skipped");
        continue;
      }
      // A string keeps its value as element text and may contain colons: key "t" with "10:30" is
      // sent as "t:10:30".
      const std::string value = kind == "string" ? Content(n) : Attr(n, "value");
      if (value.size() > kMaxValueBytes) {
        engine::Debug::LogWarning("Shared preferences reader: entry \"" + key + "\" holds " +
                                  std::to_string(value.size()) + " bytes, more than the " +
                                  std::to_string(kMaxValueBytes) + " a value may hold; skipped");
        continue;
      }
      // An empty string is still sent, as "key:". The other kinds need a value attribute, and an
      // element of an unknown kind is dropped without a warning.
      if (kind == "string") out.push_back({"OnSharedPrefString", key + ":" + value});
      else if (!Has(n, "value")) continue;
      else if (kind == "int") out.push_back({"OnSharedPrefInt", key + ":" + value});
      else if (kind == "long") out.push_back({"OnSharedPrefLong", key + ":" + value});
      else if (kind == "float") out.push_back({"OnSharedPrefFloat", key + ":" + value});
      else if (kind == "boolean") out.push_back({"OnSharedPrefBool", key + ":" + (value == "true" ? "1" : "0")});
    }
  }
  out.push_back({kComplete, ""});
  return out;
}

#endif

bool LegacyPrefsStandIn::Create(const std::string& className) {
  ServiceEvents::Record("legacy_prefs", "Create", {{"class", className}});
  // Each call decides anew, so a later refused class name also turns reading off again.
  created_ = k_.readerAvailable && className == kClassName;
  return created_;
}

void LegacyPrefsStandIn::GetSharedPreferences(const std::string& receiverObjectName) {
  ServiceEvents::Record("legacy_prefs", "GetSharedPreferences", {{"receiver", receiverObjectName}});
  // Without an accepted Create the receiver hears nothing, not even the completion message.
  if (!created_) return;
  const std::string path = engine::Application::PersistentDataPath() + "/" + k_.file;
  auto queue = std::make_shared<std::vector<Message>>();
  std::ifstream in(path, std::ios::binary);
  if (!in) {
    engine::Debug::Log("Shared preferences reader: no older preferences at " + path);
    queue->push_back({kComplete, ""});
  } else {
    // One byte past the limit is enough to tell a file that is too large.
    std::string text(kMaxFileBytes + 1, '\0');
    in.read(text.data(), static_cast<std::streamsize>(text.size()));
    // A shorter file ends the read early; cutting to gcount keeps the unused zero bytes away from
    // the parser.
    text.resize(static_cast<std::size_t>(in.gcount()));
    std::string problem;
    *queue = MessagesFor(text, problem);
    if (!problem.empty()) engine::Debug::LogWarning("Shared preferences reader: " + path + " is damaged (" + problem + "); nothing migrated");
  }
  // The configured delay applies before the first message only.
  MainThread::Later(k_.messageDelay, [queue, receiverObjectName] { SendFrom(queue, 0, receiverObjectName); });
}

}  // namespace platform
