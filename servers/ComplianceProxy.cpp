/*
 * Serves login, check and report requests whose answers are enciphered with one shared key. Each
 * route first calls Verify, which tests identifiers, timestamp, body, signature and replay in that
 * order and either fills the plain body or writes the refusal. Only then does the route read its
 * fields, use the accounts or the report count, and call Answer. Verify and the routes lock the
 * same non-recursive mutex one after the other, so a route must not hold it while calling Verify.
 */
#include "servers/ComplianceProxy.h"

#include <algorithm>
#include <charconv>
#include <utility>
#include <vector>

#include <nlohmann/json.hpp>

#include "engine/io/Cipher.h"
#include "engine/io/Crypto.h"
#include "engine/io/TrustedClock.h"

namespace standin {
namespace {

void Refuse(engine::HttpServerResponse& response, int status, int code, const std::string& message) {
    response.status = status;
    response.body = nlohmann::json{{"errcode", code}, {"errmsg", message}}.dump();
}

std::string HeaderOr(const engine::HttpServerRequest& request, const char* name) {
    const std::string* value = request.Header(name);
    return value ? *value : std::string();
}

// What the client signs: the secret, then name and value of the headers and
// the plain body's fields in name order, then the body as sent.
std::string Signature(const std::string& secret, const std::string& appId, const std::string& bizId,
                      const std::string& timestamps, const engine::JsonValue& plain, const std::string& sent) {
    // A login's names sort as ai, appId, bizId, idNum, name, timestamps, whatever order the body
    // had them in. A value that is not text adds only its name here: the collections list of a
    // report is covered through the body as sent.
    std::vector<std::pair<std::string, std::string>> pairs{{"appId", appId}, {"bizId", bizId}, {"timestamps", timestamps}};
    for (const auto& [name, value] : plain.items())
        if (name != "data") pairs.emplace_back(name, value.is_string() ? value.get<std::string>() : std::string());
    // Stable, so a body field named like a header stays behind the header's pair.
    std::stable_sort(pairs.begin(), pairs.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
    std::string text = secret;
    for (const auto& [name, value] : pairs) text += name + value;
    return engine::Sha256Hex(text + sent);
}

} // namespace

ComplianceProxy::ComplianceProxy(Config config, std::function<int64_t()> clock)
    : config_(std::move(config)), clock_(clock ? std::move(clock) : [] { return engine::TrustedClock::Now(); }) {
    server_.Route("POST", "/proxy/login", [this](const engine::HttpServerRequest& req, engine::HttpServerResponse& res) {
        engine::JsonValue plain;
        if (!Verify(req, res, plain)) return;
        const auto ai = plain.find("ai");
        const auto name = plain.find("name");
        const auto idNum = plain.find("idNum");
        // The type tests come before each get, which throws on a value that is not text. The 18
        // counts bytes, and idNum is checked but not stored.
        if (ai == plain.end() || !ai->is_string() || name == plain.end() || !name->is_string() ||
            idNum == plain.end() || !idNum->is_string() || idNum->get<std::string>().size() != 18)
            return Refuse(res, 400, 1002, "login body needs text ai, name and an 18-character idNum");
        {
            std::lock_guard lock(mutex_);
            accounts_[ai->get<std::string>()] = name->get<std::string>();
        }
        Answer(res, {{"errcode", 0}, {"errmsg", "OK"}, {"data", {{"ai", *ai}, {"status", 0}}}});
    });
    server_.Route("GET", "/proxy/check", [this](const engine::HttpServerRequest& req, engine::HttpServerResponse& res) {
        engine::JsonValue plain;
        if (!Verify(req, res, plain)) return;
        // No test for a missing ai is needed: for a GET, Verify sets it itself, to empty text when
        // the header is absent.
        const auto ai = plain.find("ai");
        std::lock_guard lock(mutex_);
        const bool known = accounts_.count(ai->get<std::string>()) > 0;
        Answer(res, {{"errcode", known ? 0 : 1005}, {"errmsg", known ? "OK" : "unknown account"},
                     {"data", {{"ai", *ai}, {"status", known ? 0 : 1}}}});
    });
    server_.Route("POST", "/proxy/report", [this](const engine::HttpServerRequest& req, engine::HttpServerResponse& res) {
        engine::JsonValue plain;
        if (!Verify(req, res, plain)) return;
        const auto collections = plain.find("collections");
        if (collections == plain.end() || !collections->is_array() || collections->size() > 128)
            return Refuse(res, 400, 1002, "report body needs a list of at most 128 collections");
        std::size_t taken = 0;
        {
            std::lock_guard lock(mutex_);
            reports_ += collections->size();
            taken = collections->size();
        }
        Answer(res, {{"errcode", 0}, {"errmsg", "OK"}, {"data", {{"accepted", taken}}}});
    });
}

std::map<std::string, std::string> ComplianceProxy::Accounts() const {
    std::lock_guard lock(mutex_);
    return accounts_;
}

std::size_t ComplianceProxy::ReportsTaken() const {
    std::lock_guard lock(mutex_);
    return reports_;
}

bool ComplianceProxy::Verify(const engine::HttpServerRequest& request, engine::HttpServerResponse& response,
                             engine::JsonValue& plain) {
    const std::string appId = HeaderOr(request, "appId");
    const std::string bizId = HeaderOr(request, "bizId");
    const std::string timestamps = HeaderOr(request, "timestamps");
    const std::string sign = HeaderOr(request, "sign");
    if (!engine::ConstantTimeEqual(appId, config_.appid) || !engine::ConstantTimeEqual(bizId, config_.bizid)) {
        Refuse(response, 401, 1001, "unknown appId or bizId");
        return false;
    }
    int64_t stamp = 0;
    // The whole text must be the number: "1700000000x" stops short of the end and is refused, as
    // is a value too big for 64 bits. With the clock at 1700000000, stamps 1699999700 to
    // 1700000300 pass, both ends included.
    const auto [end, error] = std::from_chars(timestamps.data(), timestamps.data() + timestamps.size(), stamp);
    const int64_t now = clock_();
    if (timestamps.empty() || error != std::errc() || end != timestamps.data() + timestamps.size() ||
        stamp < now - kWindowSeconds || stamp > now + kWindowSeconds) {
        Refuse(response, 401, 1003, "timestamp missing or stale");
        return false;
    }
    if (request.method == "GET") {
        // A check sends no body: its account comes in a header and is signed.
        plain = engine::JsonValue::object();
        plain["ai"] = HeaderOr(request, "ai");
    } else {
        try {
            const engine::JsonValue body = engine::ParseJson(request.body, "request");
            if (!body.is_object() || body.size() != 1 || !body.contains("data") || !body["data"].is_string())
                throw engine::DataError("request", "", "expected {\"data\": text}");
            const std::string bytes = engine::Base64Decode(body["data"].get<std::string>());
            // The bytes are the nonce, then the ciphertext with its tag. Fewer than a nonce would
            // make substr below throw std::out_of_range, which neither handler catches.
            if (bytes.size() < engine::kGcmNonceBytes + engine::kGcmTagBytes) throw engine::CipherError("too short");
            plain = engine::ParseJson(engine::AesGcmDecrypt(engine::HexDecode(config_.secretkey),
                                                            bytes.substr(0, engine::kGcmNonceBytes),
                                                            bytes.substr(engine::kGcmNonceBytes)),
                                      "body");
            if (!plain.is_object()) throw engine::DataError("body", "", "expected an object");
        } catch (const engine::DataError& e) {
            Refuse(response, 400, 1002, "malformed body: " + e.message());
            return false;
        } catch (const engine::CipherError&) {
            Refuse(response, 400, 1002, "body does not decipher");
            return false;
        }
    }
    // Comes after deciphering because the signature covers the plain fields. The key goes in as
    // its hex text here, while the cipher takes the decoded bytes.
    const std::string expected = Signature(config_.secretkey, appId, bizId, timestamps, plain, request.body);
    if (!engine::ConstantTimeEqual(sign, expected)) {
        Refuse(response, 401, 1004, "bad signature");
        return false;
    }
    // The set is ordered by time, so stale signatures sit at the front and the loop stops at the
    // first one still in the window. What it drops would already fail the timestamp test above.
    std::lock_guard lock(mutex_);
    while (!seenSigns_.empty() && seenSigns_.begin()->first < now - kWindowSeconds) seenSigns_.erase(seenSigns_.begin());
    for (const auto& [when, seen] : seenSigns_)
        if (seen == sign) {
            Refuse(response, 401, 1006, "request replayed");
            return false;
        }
    // Recorded only after the tests above passed, so a refused signature is not used up. A request
    // whose fields the route then refuses is recorded, though: sent again unchanged within the
    // window, it gets 1006.
    seenSigns_.emplace(stamp, sign);
    return true;
}

void ComplianceProxy::Answer(engine::HttpServerResponse& response, const engine::JsonValue& plain) const {
    const std::string key = engine::HexDecode(config_.secretkey);
    // GCM must not reuse a nonce under one key, so each answer draws a new one and puts it in
    // front of the ciphertext, the layout Verify reads.
    const std::string nonce = engine::SecureRandomBytes(engine::kGcmNonceBytes);
    response.body =
        nlohmann::json{{"data", engine::Base64Encode(nonce + engine::AesGcmEncrypt(key, nonce, plain.dump()))}}.dump();
}

} // namespace standin
