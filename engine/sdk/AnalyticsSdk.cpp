/*
 * Turns game events into JSON lines, keeps them in bounded queues and posts them in batches to a
 * collector. The event and session methods build an object left open, and Record adds the common
 * fields, closes it, queues it and may start a send. At most one batch is out at a time; its lines
 * are held aside until Poll sees the answer, and on failure they return to the front of the queue.
 * InitializeInternal must come before Initialize, and until Initialize has run Record discards
 * what it is given. No locks guard the shared members.
 */
#include "engine/sdk/AnalyticsSdk.h"

#include <algorithm>
#include <chrono>
#include <utility>

#include "engine/core/Log.h"
#include "engine/io/Crypto.h"
#include "engine/io/HttpClient.h"

namespace engine::sdk {
namespace {

// A JSON string literal of the text (the lines are built by hand: recording
// must stay cheap enough for every frame that sends one).
void AppendQuoted(std::string& out, const std::string& text) {
    static constexpr char kHex[] = "0123456789abcdef";
    out += '"';
    for (const char c : text) {
        // Unsigned, so that UTF-8 bytes from 0x80 up are not mistaken for control characters where
        // char is signed; they pass through unchanged.
        const auto u = static_cast<unsigned char>(c);
        if (c == '"' || c == '\\') {
            out += '\\';
            out += c;
        } else if (u < 0x20) {
            // Escaping control characters also keeps raw line feeds out of a line, which the
            // newline-separated request body depends on.
            out += "\\u00";
            out += kHex[u >> 4];
            out += kHex[u & 15];
        } else {
            out += c;
        }
    }
    out += '"';
}

// The leading comma requires an object that already has a member. The name is written unescaped,
// so callers pass plain literals.
void AppendField(std::string& out, const char* name, const std::string& value) {
    out += ",\"";
    out += name;
    out += "\":";
    AppendQuoted(out, value);
}

void AppendNumber(std::string& out, const char* name, long long value) {
    out += ",\"";
    out += name;
    out += "\":";
    out += std::to_string(value);
}

const char* ActionName(AnalyticsSdk::AdAction action) {
    switch (action) {
    case AnalyticsSdk::AdAction::FailedShow: return "failed_show";
    case AnalyticsSdk::AdAction::Show: return "show";
    case AnalyticsSdk::AdAction::RewardReceived: return "reward_received";
    }
    return "unknown";
}

double SteadySeconds() {
    return std::chrono::duration<double>(std::chrono::steady_clock::now().time_since_epoch()).count();
}

} // namespace

AnalyticsSdk& AnalyticsSdk::Instance() {
    static AnalyticsSdk sdk;
    return sdk;
}

AnalyticsSdk::AnalyticsSdk() : clock_(SteadySeconds), client_id_(HexEncode(SecureRandomBytes(8))) {}

void AnalyticsSdk::Connect(const std::string& host, int port) {
    // Closing waits for the batch in flight, whose answer then counts as usual.
    client_.reset();
    // Takes that answer before a new client exists; if the batch failed, its lines rejoin the
    // queue and can go to the next collector.
    Poll();
    // With a port of 0 or less client_ stays null, and SendBatch leaves the queue alone.
    if (port > 0) client_ = std::make_unique<HttpClient>(host, port, HttpTimeouts{1, 3, 3});
}

void AnalyticsSdk::InitializeInternal() { initializedInternal_ = true; }

void AnalyticsSdk::SetCustomDimension01(const std::string& value) { dimension01_ = value; }

void AnalyticsSdk::SetEnabledManualSessionHandling(bool manual) { manualSessions_ = manual; }

void AnalyticsSdk::Initialize() {
    if (!initializedInternal_) {
        Log::Warning("[analytics] initialize before the internal set-up: refused");
        return;
    }
    initialized_ = true;
    // Manual handling has to be chosen before this call to prevent the automatic session.
    if (!manualSessions_) StartSession();
}

void AnalyticsSdk::StartSession() {
    if (!initialized_ || inSession_) return;
    inSession_ = true;
    // Raised before Record, so the session_start line already carries the new number.
    ++sessionNumber_;
    StartTimer("$session");
    Record("{\"category\":\"session_start\"");
}

void AnalyticsSdk::EndSession() {
    if (!inSession_) return;
    std::string line = "{\"category\":\"session_end\"";
    // Stopping the timer also removes it; the next StartSession creates it afresh.
    AppendNumber(line, "length_ms", StopTimer("$session"));
    Record(std::move(line));
    inSession_ = false;
    // Sends the tail of the session without waiting for kBatch lines to gather.
    Flush();
}

void AnalyticsSdk::AddDesignEvent(const std::string& name, const Fields& fields) {
    std::string line = "{\"category\":\"design\"";
    AppendField(line, "event_id", name);
    line += ",\"fields\":{";
    bool first = true;
    // Fields is an ordered map, so the keys come out sorted, not in the order they were added.
    for (const auto& [key, value] : fields) {
        if (!first) line += ',';
        first = false;
        AppendQuoted(line, key);
        line += ':';
        AppendQuoted(line, value);
    }
    line += '}';
    Record(std::move(line));
}

void AnalyticsSdk::AddDesignEvent(const std::string& name, const std::string& field, long long value) {
    std::string line = "{\"category\":\"design\"";
    AppendField(line, "event_id", name);
    line += ",\"fields\":{";
    AppendQuoted(line, field);
    line += ':';
    line += std::to_string(value);
    line += '}';
    Record(std::move(line));
}

void AnalyticsSdk::AddAdEvent(AdAction action, AdType, const std::string& provider, const std::string& placement,
                              long long durationMs) {
    std::string line = "{\"category\":\"ads\"";
    AppendField(line, "action", ActionName(action));
    // AdType has a single value, so its text is a constant here.
    AppendField(line, "ad_type", "rewarded_video");
    AppendField(line, "provider", provider);
    AppendField(line, "placement", placement);
    if (durationMs >= 0) AppendNumber(line, "duration_ms", durationMs);
    Record(std::move(line));
}

void AnalyticsSdk::AddBusinessEvent(const std::string& currency, long long amount, const std::string& itemType,
                                    const std::string& itemId, const std::string& cartType) {
    std::string line = "{\"category\":\"business\"";
    AppendField(line, "currency", currency);
    AppendNumber(line, "amount", amount);
    AppendField(line, "item_type", itemType);
    AppendField(line, "item_id", itemId);
    AppendField(line, "cart_type", cartType);
    Record(std::move(line));
}

// Starting a name that already runs discards its earlier time.
void AnalyticsSdk::StartTimer(const std::string& name) { timers_[name] = Timer{clock_(), 0, false}; }

void AnalyticsSdk::PauseTimer(const std::string& name) {
    const auto it = timers_.find(name);
    if (it == timers_.end() || it->second.paused) return;
    // Banks the stretch that just ended; started has no meaning until ResumeTimer sets it again.
    it->second.elapsed += clock_() - it->second.started;
    it->second.paused = true;
}

void AnalyticsSdk::ResumeTimer(const std::string& name) {
    const auto it = timers_.find(name);
    if (it == timers_.end() || !it->second.paused) return;
    it->second.started = clock_();
    it->second.paused = false;
}

// Adds the banked time and the open stretch, if there is one. Started at 10 s, paused at 12,
// resumed at 20 and stopped at 21.5, a timer gives 2 + 1.5 = 3.5 s, or 3500 ms. Adding 0.5 rounds
// to the nearest millisecond.
long long AnalyticsSdk::StopTimer(const std::string& name) {
    const auto it = timers_.find(name);
    if (it == timers_.end()) return 0;
    double elapsed = it->second.elapsed;
    if (!it->second.paused) elapsed += clock_() - it->second.started;
    timers_.erase(it);
    return static_cast<long long>(elapsed * 1000 + 0.5);
}

// Expects an object without its closing brace. The sequence number rises only for lines that are
// accepted, starting at 1.
void AnalyticsSdk::Record(std::string line) {
    if (!initialized_) return;
    AppendField(line, "client", client_id_);
    AppendNumber(line, "session", sessionNumber_);
    AppendNumber(line, "n", ++sequence_);
    if (!dimension01_.empty()) AppendField(line, "custom_01", dimension01_);
    line += '}';
    // The history and the send queue are capped separately; only a line lost from the send queue
    // counts as dropped.
    if (recorded_.size() == kMaxPending) recorded_.pop_front();
    recorded_.push_back(line);
    if (pending_.size() == kMaxPending) {
        pending_.pop_front();
        ++dropped_;
    }
    pending_.push_back(std::move(line));
    // Polling first can free the in-flight slot, so the check below may start the next batch at
    // once.
    Poll();
    if (pending_.size() >= kBatch) SendBatch();
}

void AnalyticsSdk::Poll() {
    if (!inFlight_ || !inFlight_->done()) return;
    if (inFlight_->response().Succeeded()) {
        ++batchesSent_;
    } else {
        // The batch waits again, ahead of what came since, so the collector sees the order recorded.
        ++sendFailures_;
        pending_.insert(pending_.begin(), inFlightLines_.begin(), inFlightLines_.end());
        // Returned lines can exceed the cap: 9990 waiting plus 32 returned makes 10022, so the 22
        // oldest go, and those are from the returned batch.
        while (pending_.size() > kMaxPending) {
            pending_.pop_front();
            ++dropped_;
        }
    }
    // Done on success and failure alike, since a set inFlight_ blocks further sends.
    inFlight_.reset();
    inFlightLines_.clear();
}

void AnalyticsSdk::SendBatch() {
    if (!client_ || inFlight_ || pending_.empty()) return;
    std::string body;
    // Up to 256 lines share one request, so a backlog built up while offline drains faster than in
    // batches of 32.
    const std::size_t count = std::min(pending_.size(), kBatch * 8);
    for (std::size_t i = 0; i < count; ++i) {
        body += pending_[i];
        body += '\n';
    }
    // Copied aside before the erase, because Poll needs these lines if the send fails.
    inFlightLines_.assign(pending_.begin(), pending_.begin() + static_cast<std::ptrdiff_t>(count));
    pending_.erase(pending_.begin(), pending_.begin() + static_cast<std::ptrdiff_t>(count));
    inFlight_ = client_->Send({"POST", "/collect", {}, std::move(body), "application/x-ndjson"});
}

// Does not wait for an answer. While an earlier batch is still out, SendBatch returns and the
// lines stay queued.
void AnalyticsSdk::Flush() {
    Poll();
    SendBatch();
}

// An empty function restores the steady clock. Running timers keep start times from the previous
// clock, so set the clock before starting them.
void AnalyticsSdk::SetClock(std::function<double()> seconds) { clock_ = seconds ? std::move(seconds) : SteadySeconds; }

void AnalyticsSdk::Reset() {
    // There is no Poll here, so the outcome of a batch still out is forgotten and not counted.
    client_.reset();
    inFlight_.reset();
    inFlightLines_.clear();
    initializedInternal_ = initialized_ = manualSessions_ = inSession_ = false;
    sessionNumber_ = sequence_ = 0;
    dimension01_.clear();
    clock_ = SteadySeconds;
    timers_.clear();
    recorded_.clear();
    pending_.clear();
    dropped_ = batchesSent_ = sendFailures_ = 0;
    // Line numbers begin again at 1, so a fresh id keeps them distinct from lines already sent.
    client_id_ = HexEncode(SecureRandomBytes(8));
}

} // namespace engine::sdk
