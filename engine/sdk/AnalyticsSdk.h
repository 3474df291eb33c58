#pragma once
#include <cstddef>
#include <deque>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

namespace engine {
class HttpClient;
class HttpCall;
} // namespace engine

namespace engine::sdk {

// The analytics SDK the game programs against. Events are recorded in
// memory as JSON lines (no I/O on the caller's thread) and sent in batches
// to the collector named by Connect, over HTTP on the client's own thread.
// Without a collector they wait, up to kMaxPending; older ones then go and
// are counted as dropped.
class AnalyticsSdk {
public:
    enum class AdAction { FailedShow, Show, RewardReceived };
    enum class AdType { RewardedVideo };
    using Fields = std::map<std::string, std::string>;

    static constexpr std::size_t kMaxPending = 10000;
    static constexpr std::size_t kBatch = 32;

    // The one SDK of the process, as on a phone.
    static AnalyticsSdk& Instance();

    // The collector to send to (host, port); a port of 0 keeps events in memory.
    void Connect(const std::string& host, int port);
    // The SDK's own set-up, then its start; events before Initialize are refused.
    void InitializeInternal();
    void SetCustomDimension01(const std::string& value);
    void SetEnabledManualSessionHandling(bool manual);
    void Initialize();
    bool initialized() const { return initialized_; }
    const std::string& customDimension01() const { return dimension01_; }

    // Sessions: started automatically at Initialize unless handling is manual.
    void StartSession();
    void EndSession();
    bool inSession() const { return inSession_; }

    void AddDesignEvent(const std::string& name, const Fields& fields = {});
    // A design event whose one field is a whole number (the release event).
    void AddDesignEvent(const std::string& name, const std::string& field, long long value);
    // durationMs < 0 leaves the duration out.
    void AddAdEvent(AdAction action, AdType type, const std::string& provider, const std::string& placement,
                    long long durationMs = -1);
    void AddBusinessEvent(const std::string& currency, long long amount, const std::string& itemType,
                          const std::string& itemId, const std::string& cartType);

    // Named timers in milliseconds of the SDK's clock; a stop answers the
    // elapsed time without the paused stretches (0 for an unknown name).
    void StartTimer(const std::string& name);
    void PauseTimer(const std::string& name);
    void ResumeTimer(const std::string& name);
    long long StopTimer(const std::string& name);

    // Sends what waits now (the session's end does too).
    void Flush();
    // The newest kMaxPending lines recorded since the last Reset, oldest first.
    const std::deque<std::string>& recorded() const { return recorded_; }
    std::size_t pending() const { return pending_.size(); }
    bool sending() const { return inFlight_ != nullptr; }
    std::size_t dropped() const { return dropped_; }
    // Batches the collector accepted, and failures (their lines wait again).
    std::size_t batchesSent() const { return batchesSent_; }
    std::size_t sendFailures() const { return sendFailures_; }
    // Takes the answers of batches in flight; called by Flush and each record.
    void Poll();

    // The clock of the timers, seconds (tests pin it); default: a steady clock.
    void SetClock(std::function<double()> seconds);
    // A random id of this process's SDK, in every line: with the line's
    // number it lets the collector drop a batch that arrives twice.
    const std::string& clientId() const { return client_id_; }
    // Forgets everything, closing the connection (tests).
    void Reset();

private:
    AnalyticsSdk();
    void Record(std::string line);
    void SendBatch();

    struct Timer {
        double started = 0;
        double elapsed = 0;
        bool paused = false;
    };

    bool initializedInternal_ = false;
    bool initialized_ = false;
    bool manualSessions_ = false;
    bool inSession_ = false;
    long long sessionNumber_ = 0;
    std::string dimension01_;
    std::function<double()> clock_;
    std::map<std::string, Timer> timers_;
    long long sequence_ = 0;
    std::string client_id_;
    std::deque<std::string> recorded_;
    std::deque<std::string> pending_;
    std::size_t dropped_ = 0;
    std::size_t batchesSent_ = 0;
    std::size_t sendFailures_ = 0;
    std::unique_ptr<HttpClient> client_;
    std::shared_ptr<const HttpCall> inFlight_;
    std::vector<std::string> inFlightLines_;
};

} // namespace engine::sdk
