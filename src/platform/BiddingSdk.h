#pragma once
// The second ad network's bidding SDK: started with its app id, told its test and logging
// mode, that it runs under the mediation SDK and whether it may use the location; it answers
// at once whether it is initialised. Before an advert unit's first load the kit may ask it for
// a bid: a request for a slot (interstitial, video of a size, or banner of a size) that answers
// once, on the main thread, with a response or an error; either is then handed to the mediation
// SDK as a local extra parameter of the unit.
#include <functional>
#include <memory>
#include <string>
#include <variant>

namespace platform {

enum class BidKind { Interstitial, Video, Banner };
const char* BidKindName(BidKind kind);  // "interstitial", "video", "banner"

struct BidResponse {
  std::string slotId;
  std::string kind;
  int width = 0, height = 0;
  std::string pricePoint;  // the network's opaque price key
};

struct BidError {
  int code = 0;
  std::string message;
};

// What a bid hands the mediation SDK.
using BidObject = std::variant<BidResponse, BidError>;

class IBidRequest {
 public:
  virtual ~IBidRequest() = default;
  // Exactly one of the two is called, on a later frame, unless the request is disposed first.
  virtual void SetListeners(std::function<void(const BidResponse&)> onSuccess,
                            std::function<void(const BidError&)> onFailure) = 0;
  virtual void LoadAd() = 0;
  virtual void Dispose() = 0;
};

class IBiddingSdk {
 public:
  virtual ~IBiddingSdk() = default;
  virtual void Initialize(const std::string& appId) = 0;
  virtual void SetTestMode(bool on) = 0;
  virtual void EnableLogging(bool on) = 0;
  virtual void SetMediationNetwork(const std::string& network) = 0;
  virtual void UseGeoLocation(bool on) = 0;
  virtual bool IsInitialized() const = 0;
  // Width and height are 0 for an interstitial. The caller keeps the request alive until it
  // answers; a request dropped before that never answers.
  virtual std::shared_ptr<IBidRequest> CreateBidRequest(BidKind kind, int width, int height, const std::string& slotId) = 0;
};

}  // namespace platform
