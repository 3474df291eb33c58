#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include "engine/io/Json.h"

namespace game {

// The records of the compliance proxy's wire format, nested in
// MyAntiAddictionManager, which derives from this. Each writes its public
// fields in declaration order as compact JSON.
struct ComplianceProxyTypes {
    // The signed headers of a request.
    struct GOVHead {
        std::string appId;
        std::string bizId;
        std::string timestamps;
        std::string sign;
        template <class V>
        void Fields(V& v) {
            v("appId", appId);
            v("bizId", bizId);
            v("timestamps", timestamps);
            v("sign", sign);
        }
        // SHA-256 (64 lowercase hex digits) of the secret key, then each
        // header field but sign and each field of the plain body but "data"
        // as name and value in name order (a value that is not text counts
        // as empty), then the sent JSON. Kept in sign and answered. The
        // signed text holds the secret key: it is never logged.
        std::string Sign(const engine::JsonValue& body, const std::string& json, const std::string& secretKey);
    };
    // The body actually sent: the Base64 of the enciphered JSON of a plain body.
    struct GOVCryptedBody {
        std::string data;
        template <class V>
        void Fields(V& v) {
            v("data", data);
        }
    };
    struct GOVAntiAddictionLoginBody {
        std::string ai;     // account identifier
        std::string name;   // the person's real name
        std::string idNum;  // the person's identity number
        template <class V>
        void Fields(V& v) {
            v("ai", ai);
            v("name", name);
            v("idNum", idNum);
        }
    };
    struct GOVAntiAddictionCheckBody {
        std::string ai;
        template <class V>
        void Fields(V& v) {
            v("ai", ai);
        }
    };
    struct GOVAntiAddictionReportCollection {
        int32_t no = 0;
        std::string si;
        int32_t bt = 0;
        int64_t ot = 0;
        int32_t ct = 0;
        std::string di;
        std::string pi;
        template <class V>
        void Fields(V& v) {
            v("no", no);
            v("si", si);
            v("bt", bt);
            v("ot", ot);
            v("ct", ct);
            v("di", di);
            v("pi", pi);
        }
    };
    struct GOVAntiAddictionReportBody {
        std::vector<GOVAntiAddictionReportCollection> collections;
        template <class V>
        void Fields(V& v) {
            v("collections", collections);
        }
    };
    struct GOVTestBody {
        std::string id;
        std::string name;
        template <class V>
        void Fields(V& v) {
            v("id", id);
            v("name", name);
        }
    };

    // Where the proxy listens and the compliance identifiers: configuration
    // of the build (the services' settings set them), never values in code.
    struct ProxyConfig {
        std::string host = "127.0.0.1";
        int port = 5000;
        std::string appid;      // header appId
        std::string bizid;      // header bizId
        std::string secretkey;  // 32 lowercase hex: the AES key and the signature's leading secret
    };
};

} // namespace game
