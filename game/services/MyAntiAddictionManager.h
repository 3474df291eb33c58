#pragma once
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Event.h"
#include "engine/core/Object.h"
#include "engine/core/Routine.h"
#include "engine/io/HttpClient.h"
#include "engine/io/Json.h"
#include "engine/io/JsonReader.h"
#include "engine/io/JsonWriter.h"
#include "game/services/ComplianceProxyTypes.h"

namespace game {

class DataManager;

// The anti-addiction client on the data store's object (the login adds it).
// Until the compliance kit is built it only keeps what it is told: the
// payments reported and whether play is paused. It also carries the client
// of the compliance proxy (signed headers, enciphered bodies), reached only
// from its self-tests.
class MyAntiAddictionManager : public engine::Component, public ComplianceProxyTypes {
public:
    ~MyAntiAddictionManager() override;

    // Keeps the store and follows its application-pause event.
    void Init(DataManager* store);
    // A completed payment, in fen (hundredths of the currency).
    void PaySucess(int32_t price);

    // The kit's user types, and the account's (adult until the kit says otherwise).
    enum UserTypes : int32_t { Unknown = 0, Child = 1, Teen = 2, Young = 3, Adult = 4 };
    int32_t userType = Adult;
    int32_t UserType() const { return userType; }
    // Whether a payment of price fen may go ahead; the callback runs once
    // (in this form at once, by the kit's rules: guests and children pay
    // nothing, teens at most 50 yuan at a time and 200 a month, the young
    // at most 100 and 400; adults are never limited).
    void CheckPayLimit(int32_t price, std::function<void(bool)> callback);
    static bool PayAllowed(int32_t userType, int64_t price, int64_t paidThisMonth);
    // The prices asked, in order.
    const std::vector<int32_t>& payLimitChecks() const { return payLimitChecks_; }
    // The game stopped (paused) or resumed; the engine and the store's event
    // both tell it, so only a change reaches the kit.
    void OnApplicationPause(bool paused) override;
    void OnDestroy() override;

    DataManager* store() const { return store_.get(); }
    const std::vector<int32_t>& payments() const { return payments_; }
    bool paused() const { return paused_; }
    // The pause changes told to the kit, in order.
    const std::vector<bool>& pauseChanges() const { return pauseChanges_; }

    // --- the compliance proxy client (MyAntiAddictionManagerProxy.cpp) ---
    static inline ProxyConfig proxy;
    // The enciphered JSON of a plain body under the secret key.
    static GOVCryptedBody GOVEncrypt(const engine::JsonValue& request);
    template <class T>
    static T GOVDecrypt(const GOVCryptedBody& body);
    // The header of a request whose plain body is body and whose sent text is
    // json, stamped with the trusted clock's whole seconds.
    static std::string DecryptText(const GOVCryptedBody& body);
    static GOVHead MakeGOVHead(const engine::JsonValue& body, const std::string& json);
    // Request routines (start them with StartCoroutine); local sends to port
    // 5000 of this machine instead of the configured proxy. Each logs the
    // answer's (enciphered) body or the error and keeps it in lastProxyAnswer.
    engine::Routine GOVAntiAddictionLogin(bool local);
    engine::Routine GOVAntiAddictionCheck(bool local);
    engine::Routine GOVAntiAddictionReport(bool local);
    engine::Routine ConnectServer();
    struct ProxyAnswer {
        int status = 0;
        std::string body;
        std::string error;
    };
    std::optional<ProxyAnswer> lastProxyAnswer;
    // Self-tests. DebugCrypt answers the deciphered stored text; DebugSign the signature.
    static std::string DebugCrypt();
    static std::string DebugSign();
    engine::Routine DebugPost() { return GOVAntiAddictionLogin(true); }
    engine::Routine DebugConnectServer() { return GOVAntiAddictionLogin(false); }
    // EncryptUserInfo of a seven-character sample, logged.
    static std::string DebugRSA();
    // Load the resource "public" and encipher data with it (Base64).
    static std::string EncryptUserInfo(const std::string& data);

private:
    void Unsubscribe();
    static engine::HttpRequest ProxyRequest(std::string method, std::string path, const engine::JsonValue& plain);
    engine::Routine AwaitProxy(engine::HttpRequest request, bool local);

    engine::Ref<DataManager> store_;
    engine::Event<bool>::Id pauseSubscription_ = 0;
    std::vector<int32_t> payments_;
    std::vector<int32_t> payLimitChecks_;
    bool paused_ = false;
    std::vector<bool> pauseChanges_;
};

template <class T>
T MyAntiAddictionManager::GOVDecrypt(const GOVCryptedBody& body) {
    T value{};
    engine::JsonReader("compliance answer").ReadText(DecryptText(body), value);
    return value;
}

} // namespace game
