#pragma once
#include <cstdint>
#include <string>
#include <vector>

namespace game {

// The nested types of the run slot GameData that the settings embed; GameData
// derives from this, and GameData::Save from SaveTypes, so that
// GameData::Save::Reward names the bundle below.
struct GameDataTypes {
    struct SaveTypes {
        // A reward or price bundle. Every array holds one entry per level; a
        // payout takes the entry at its level, clamped to the array, and an
        // empty array pays nothing.
        struct Reward {
            struct Resource {
                int32_t count = 0;
                bool inputRequireEnough = false;
                int32_t increaseByTimes = 0;
                int32_t increaseStartTimes = 0;

                template <class V>
                void Fields(V& v) {
                    v("count", count);
                    v("inputRequireEnough", inputRequireEnough);
                    v("increaseByTimes", increaseByTimes);
                    v("increaseStartTimes", increaseStartTimes);
                }
            };

            struct InAppPurchase {
                std::string identifier;  // "item_noads" removes advertisements
                std::string title;
                float price = 0.0f;
                float count = 0.0f;

                template <class V>
                void Fields(V& v) {
                    v("identifier", identifier);
                    v("title", title);
                    v("price", price);
                    v("count", count);
                }
            };

            struct Egg {
                int32_t idx = 0;  // into GameSetting.eggSetting
                bool resetFormulaOnStageMax = false;

                template <class V>
                void Fields(V& v) {
                    v("idx", idx);
                    v("resetFormulaOnStageMax", resetFormulaOnStageMax);
                }
            };

            struct Mon {
                int32_t id = 0;  // species id
                int32_t count = 0;
                int32_t loyalty = 0;
                int32_t variation = 0;

                template <class V>
                void Fields(V& v) {
                    v("id", id);
                    v("count", count);
                    v("loyalty", loyalty);
                    v("variation", variation);
                }
            };

            struct Fml {
                int32_t idx = 0;  // lab formula to collect

                template <class V>
                void Fields(V& v) {
                    v("idx", idx);
                }
            };

            virtual ~Reward() = default;

            std::string name;
            std::vector<InAppPurchase> iap;
            std::vector<Egg> egg;
            std::vector<Mon> mon;
            std::vector<Fml> fml;
            std::vector<Resource> medal;
            std::vector<Resource> gene;
            std::vector<Resource> h;
            std::vector<Resource> o;
            std::vector<Resource> ai;

            // How many of the nine arrays hold something (not stored).
            int Count() const {
                return int(!iap.empty()) + int(!egg.empty()) + int(!mon.empty()) + int(!fml.empty()) +
                       int(!medal.empty()) + int(!gene.empty()) + int(!h.empty()) + int(!o.empty()) + int(!ai.empty());
            }

            template <class V>
            void Fields(V& v) {
                v("name", name);
                v("iap", iap);
                v("egg", egg);
                v("mon", mon);
                v("fml", fml);
                v("medal", medal);
                v("gene", gene);
                v("h", h);
                v("o", o);
                v("ai", ai);
            }
        };

        // A named bonus of the run's monster lotteries.
        struct Bonus {
            std::string key;
            int32_t val = 0;

            template <class V>
            void Fields(V& v) {
                v("key", key);
                v("val", val);
            }
        };
    };
};

} // namespace game
