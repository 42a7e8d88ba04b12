// SPDX-License-Identifier: MIT
#pragma once
// The secondary, video ad network SDK ("VexaAds"): initialisation with a game
// identifier, then load and show of placements, each reporting to a listener. The
// engine provides a simulated network behind this interface (ads_simulation.h, vexa_simulation.cpp).
//
// Listener callbacks arrive later, on the main thread, from the ad module's frame hook.
// A listener that goes away must call forgetListener first.
#include <string>

namespace sky::vexa {

enum class InitializationError { Unknown = 0, InternalError = 1, InvalidArgument = 2, AdBlockerDetected = 3 };
enum class LoadError {
    Unknown = 0,
    InitializeFailed = 1,
    InternalError = 2,
    InvalidArgument = 3,
    NoFill = 4,
    Timeout = 5
};
enum class ShowError {
    NotInitialized = 0,
    NotReady = 1,
    VideoPlayerError = 2,
    InvalidArgument = 3,
    NoConnection = 4,
    AlreadyShowing = 5,
    InternalError = 6
};
enum class ShowCompletionState { Skipped = 0, Completed = 1, Unknown = 2 };

class InitializationListener {
  public:
    virtual ~InitializationListener() = default;
    virtual void OnInitializationComplete() = 0;
    virtual void OnInitializationFailed(InitializationError error, const std::string& message) = 0;
};

class LoadListener {
  public:
    virtual ~LoadListener() = default;
    virtual void OnVexaAdsAdLoaded(const std::string& placementId) = 0;
    virtual void OnVexaAdsFailedToLoad(const std::string& placementId, LoadError error,
                                       const std::string& message) = 0;
};

class ShowListener {
  public:
    virtual ~ShowListener() = default;
    virtual void OnVexaAdsShowFailure(const std::string& placementId, ShowError error,
                                      const std::string& message) = 0;
    virtual void OnVexaAdsShowStart(const std::string& placementId) = 0;
    virtual void OnVexaAdsShowClick(const std::string& placementId) = 0;
    virtual void OnVexaAdsShowComplete(const std::string& placementId, ShowCompletionState state) = 0;
};

class VexaAds {
  public:
    virtual ~VexaAds() = default;
    virtual bool isInitialized() const = 0;
    virtual bool isSupported() const = 0;
    // Initialising again while initialising or initialised is ignored, as the SDK does.
    virtual void initialize(const std::string& gameId, bool testMode, InitializationListener* listener) = 0;
    virtual void load(const std::string& placementId, LoadListener* listener) = 0;
    virtual void show(const std::string& placementId, ShowListener* listener) = 0;
    // Drops every pending callback to `listener`.
    virtual void forgetListener(const void* listener) = 0;
};

} // namespace sky::vexa
