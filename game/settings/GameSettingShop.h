/*
 * Lays out nested data records and passes their members by key to a visitor, which descends from a
 * list to its entries and from there into their own Fields. Some lists store entries by value and
 * others through shared_ptr; the latter can contain null, and copies of such a list share the same
 * objects. Numbers, switches and enumerations begin at the defaults written here, which remain in
 * place where a visitor assigns nothing. The records do no checking of their own: indexes, ranges
 * and matching names have to be validated by the code that uses them.
 */
#pragma once
#include <array>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "game/common/EnumTraits.h"
#include "game/data/ConfigDataTypes.h"
#include "game/data/GameDataTypes.h"
#include "game/services/AdManagerTypes.h"
#include "game/settings/SettingRefs.h"

namespace game {

// The hub's records of GameSetting, which derives from this: eggs, the store
// and its shop formulas, elements, feedback questionnaires and redeem packages.
struct GameSettingShopTypes {
    struct EggSetting {
        // Stored by value in medalEggs, so unlike the entries of eggSettings it can never be null.
        // Eggs are named by number here, and eggIdx must be checked against the list it is used
        // on.
        struct MedalEggSetting {
            int32_t eggIdx = 0;
            int32_t cost = 0;

            template <class V>
            void Fields(V& v) {
                v("eggIdx", eggIdx);
                v("cost", cost);
            }
        };

        struct Egg {
            struct Pool {
                // No total is stored beside the weights, so code that needs one has to add them up
                // over mons, allowing for null entries. Weights 1 and 3, for example, add up to 4,
                // and an empty list adds up to 0, which cannot be divided by.
                struct Mon {
                    int32_t idx = 0;
                    int32_t weight = 0;

                    template <class V>
                    void Fields(V& v) {
                        v("idx", idx);
                        v("weight", weight);
                    }
                };

                std::string name;
                // A stored 0 and an untouched field look the same, so this record alone cannot
                // show whether a value was supplied.
                int32_t inheritEggIdx = 0;
                std::vector<std::shared_ptr<Mon>> mons;

                template <class V>
                void Fields(V& v) {
                    v("name", name);
                    v("inheritEggIdx", inheritEggIdx);
                    v("mons", mons);
                }
            };

            // Two separate pairs of bounds, all starting at 0. Nothing here enforces that min is
            // at most max, or minInd at most maxInd.
            struct Range {
                int32_t min = 0;
                int32_t max = 0;
                int32_t minInd = 0;
                int32_t maxInd = 0;

                template <class V>
                void Fields(V& v) {
                    v("min", min);
                    v("max", max);
                    v("minInd", minInd);
                    v("maxInd", maxInd);
                }
            };

            std::string name;
            std::string title;
            SpriteRef icon;
            // Plain text that is also present in EggGroup. No pointer links the two, so a
            // comparison depends on both strings being identical, including case.
            std::string group;
            std::string description;
            std::vector<std::shared_ptr<Pool>> pools;
            std::vector<std::shared_ptr<Range>> pointRange;

            template <class V>
            void Fields(V& v) {
                v("name", name);
                v("title", title);
                v("icon", icon);
                v("group", group);
                v("description", description);
                v("pools", pools);
                v("pointRange", pointRange);
            }
        };

        struct EggGroup {
            // Wraps a list of lists so that each level has a key:
            // dropKinds[i]->drops[j]->probabilities[k]. The first two steps go through shared_ptr
            // and need a null check, and the three lengths are independent of each other.
            struct DropsKind {
                struct OneDrop {
                    std::vector<int32_t> probabilities;

                    template <class V>
                    void Fields(V& v) {
                        v("probabilities", probabilities);
                    }
                };

                std::vector<std::shared_ptr<OneDrop>> drops;

                template <class V>
                void Fields(V& v) {
                    v("drops", drops);
                }
            };

            std::string group;
            std::vector<std::shared_ptr<DropsKind>> dropKinds;
            // Has the same element type as eggSettings, so one Egg object may be held by both
            // lists, in which case an edit through either is seen in both. Nothing here makes the
            // lists agree.
            std::vector<std::shared_ptr<Egg>> eggs;

            template <class V>
            void Fields(V& v) {
                v("group", group);
                v("dropKinds", dropKinds);
                v("eggs", eggs);
            }
        };

        int32_t freeEggIdx = 0;
        int32_t variationProbability = 0;
        // Has no initializer here, unlike the numbers around it, so its starting value is whatever
        // Color's own default construction gives.
        Color variationNameColor;
        std::vector<MedalEggSetting> medalEggs;
        std::vector<std::shared_ptr<Egg>> eggSettings;
        std::vector<std::shared_ptr<EggGroup>> eggGroupSettings;
        // A list in spite of its name: the position serves as the key. Inserting at the front
        // turns the former entry 3 into entry 4, so append new values or update the code that
        // picks the positions. The same holds for retrySaleMap.
        std::vector<int32_t> pointMap;
        std::vector<int32_t> retrySaleMap;

        template <class V>
        void Fields(V& v) {
            v("freeEggIdx", freeEggIdx);
            v("variationProbability", variationProbability);
            v("variationNameColor", variationNameColor);
            v("medalEggs", medalEggs);
            v("eggSettings", eggSettings);
            v("eggGroupSettings", eggGroupSettings);
            v("pointMap", pointMap);
            v("retrySaleMap", retrySaleMap);
        }
    };

    struct PurchaseSetting {
        struct Item {
            std::string identifier;
            bool consumable = false;
            std::string title;
            int32_t debugPrice = 0;
            int32_t debugReward = 0;

            template <class V>
            void Fields(V& v) {
                v("identifier", identifier);
                v("consumable", consumable);
                v("title", title);
                v("debugPrice", debugPrice);
                v("debugReward", debugReward);
            }
        };

        struct Formula {
            // The enumerators have explicit numbers, so adding or reordering names leaves the
            // existing values alone. Changing a number gives a new meaning to data that stores it.
            ENGINE_ENUM(Loading, int32_t, Names,
                None = 0,
                AD = 1,
                IAP = 2,
            );

            // A lab formula's input, output or discount: a reward bundle with extras.
            struct Param : GameDataTypes::SaveTypes::Reward {
                // Subtract one before subscripting: 1 means input[0] and 2 means input[1]. Test
                // for 0 first, since it would turn into index -1, and check the upper end too,
                // because with three inputs the largest valid value is 3.
                int32_t inputDiscountParam = 0;  // 1-based index of the undiscounted input entry; 0 none
                SpriteRef outputOverrideIcon;
                std::string outputOverrideRestrictionTitle;

                // Hides the base class's Fields, so the qualified call is what gets the reward's
                // own members visited. They come first and at the same level as the three extras,
                // not under a key of their own. Without the qualifier the call would invoke this
                // function again without end. Since a member template cannot be virtual, calling
                // Fields through a Reward reference would skip the extras.
                template <class V>
                void Fields(V& v) {
                    GameDataTypes::SaveTypes::Reward::Fields(v);
                    v("inputDiscountParam", inputDiscountParam);
                    v("outputOverrideIcon", outputOverrideIcon);
                    v("outputOverrideRestrictionTitle", outputOverrideRestrictionTitle);
                }
            };

            struct Restriction {
                ENGINE_ENUM(ClearRes, int32_t, Names,
                    None = 0,
                    O = 1,
                );

                std::string title;
                std::string timer;
                int32_t times = 0;
                // The parts of the duration are stored as given, without carrying: 90 in secs
                // stays 90 and does not become one minute and 30 seconds. Code that converts to
                // seconds should widen first, because 24856 days times 86400 is 2147558400, which
                // is above the int32_t maximum of 2147483647.
                int32_t secs = 0;
                int32_t mins = 0;
                int32_t hours = 0;
                int32_t days = 0;
                int32_t show = 0;
                ClearRes clearResOnReset = ClearRes::None;
                bool resetOnMaxTimes = false;
                bool canUseWhenTimeOutAndResetOnUse = false;

                template <class V>
                void Fields(V& v) {
                    v("title", title);
                    v("timer", timer);
                    v("times", times);
                    v("secs", secs);
                    v("mins", mins);
                    v("hours", hours);
                    v("days", days);
                    v("show", show);
                    v("clearResOnReset", clearResOnReset);
                    v("resetOnMaxTimes", resetOnMaxTimes);
                    v("canUseWhenTimeOutAndResetOnUse", canUseWhenTimeOutAndResetOnUse);
                }
            };

            // Held by value in Formula, so a formula without a promotion still has this object and
            // is recognised by its contents, such as an empty periods list, and not by a null
            // pointer.
            struct Promotion {
                struct Period {
                    std::string title;
                    std::string timer;
                    // The order of the two days is not checked here, and both start at 0.
                    int32_t startDaySinceCollect = 0;
                    int32_t finishDaySinceCollect = 0;
                    std::vector<std::string> promoteWords;
                    // Uses the same Param type as the formula's own lists, so code that handles a
                    // formula's input and output can be given those of a period as well. Entries
                    // may be null.
                    std::vector<std::shared_ptr<Param>> input;
                    std::vector<std::shared_ptr<Param>> output;

                    template <class V>
                    void Fields(V& v) {
                        v("title", title);
                        v("timer", timer);
                        v("startDaySinceCollect", startDaySinceCollect);
                        v("finishDaySinceCollect", finishDaySinceCollect);
                        v("promoteWords", promoteWords);
                        v("input", input);
                        v("output", output);
                    }
                };

                // Starts at 0, so code that divides by it or takes a remainder has to exclude that
                // value first.
                int32_t circleDays = 0;
                std::vector<Period> periods;

                template <class V>
                void Fields(V& v) {
                    v("circleDays", circleDays);
                    v("periods", periods);
                }
            };

            std::string name;
            std::string title;
            std::string description;
            std::string confirmation;
            int32_t order = 0;
            // The key has the same spelling as the member. Correcting the key alone would cut the
            // field off from data stored under the present one.
            bool leagcy = false;
            Loading loading = Loading::None;
            // The default is an actual ad type, so this field has a value even when loading is
            // None and cannot show by itself whether a formula involves an ad.
            AdManagerTypes::AdRequestTypes::Type adType = AdManagerTypes::AdRequestTypes::Type::RewardedVideoGameOver;
            bool inputUseTotalTimes = false;
            bool outputUseTotalTimes = false;
            bool outputUseRandomSelect = false;
            // Copying a Formula copies these pointers, so both copies refer to the same Param
            // objects. Make new Params before changing the amounts of one copy alone.
            std::vector<std::shared_ptr<Param>> input;
            std::vector<std::shared_ptr<Param>> output;
            // Stored by value and therefore present in each formula. Its defaults are zeros, empty
            // strings, false switches and ClearRes::None, so the lack of a restriction has to be
            // read from those values.
            Restriction restriction;
            Promotion promotion;

            template <class V>
            void Fields(V& v) {
                v("name", name);
                v("title", title);
                v("description", description);
                v("confirmation", confirmation);
                v("order", order);
                v("leagcy", leagcy);
                v("loading", loading);
                v("adType", adType);
                v("inputUseTotalTimes", inputUseTotalTimes);
                v("outputUseTotalTimes", outputUseTotalTimes);
                v("outputUseRandomSelect", outputUseRandomSelect);
                v("input", input);
                v("output", output);
                v("restriction", restriction);
                v("promotion", promotion);
            }
        };

        // The four switches start false, so a default-constructed setting has the store disabled
        // until a visitor or other code turns it on.
        bool enable = false;
        bool adfree = false;
        bool redeem = false;
        bool local = false;
        std::string channel;
        int32_t adReviveTimes = 0;
        // The position in this list is the only key to a value, so check the index against size(),
        // including the case of an empty list.
        std::vector<int32_t> geneReviveTimes;
        std::vector<Item> items;
        // Formulas are stored by value, so a pointer or reference to one becomes invalid when the
        // list reallocates. Keep its name or index if the list may still grow.
        std::vector<Formula> formulas;

        template <class V>
        void Fields(V& v) {
            v("enable", enable);
            v("adfree", adfree);
            v("redeem", redeem);
            v("local", local);
            v("channel", channel);
            v("adReviveTimes", adReviveTimes);
            v("geneReviveTimes", geneReviveTimes);
            v("items", items);
            v("formulas", formulas);
        }
    };

    struct ElementSetting {
        struct Element {
            // Starts as All, so an entry whose type was never set looks the same as one
            // deliberately given All.
            ConfigDataTypes::LabFilterType type = ConfigDataTypes::LabFilterType::All;
            SpriteRef icon;
            SpriteRef iconSmall;
            std::string name;
            int32_t quality = 0;
            std::string description;

            template <class V>
            void Fields(V& v) {
                v("type", type);
                v("icon", icon);
                v("iconSmall", iconSmall);
                v("name", name);
                v("quality", quality);
                v("description", description);
            }
        };

        std::vector<Element> elements;

        template <class V>
        void Fields(V& v) {
            v("elements", elements);
        }
    };

    // Questionnaires of the feedback screen.
    struct Feedback {
        struct Questionnaire {
            struct Page {
                ENGINE_ENUM(PageType, int32_t, Names,
                    TextDisplay = 0,
                    SingleOption = 1,
                    MultiOptions = 2,
                    TextFill = 3,
                );

                // Tells the kinds of page apart. The options list exists and is visited for each
                // kind, TextDisplay and TextFill included, so its being empty or filled does not
                // identify the type.
                PageType type = PageType::TextDisplay;
                std::string question;  // shown as stored, not a localization key
                std::vector<std::string> options;

                template <class V>
                void Fields(V& v) {
                    v("type", type);
                    v("question", question);
                    v("options", options);
                }
            };

            // Independent of the position in the list: reordering the questionnaires changes which
            // one activeQuestionnaire selects but leaves their ids alone. Nothing here prevents
            // two from having the same id, which would make their answers indistinguishable by id.
            int32_t id = 0;  // written into every answer
            std::vector<Page> pages;

            template <class V>
            void Fields(V& v) {
                v("id", id);
                v("pages", pages);
            }
        };

        // With two questionnaires a value of 5 selects index 1. An empty list has nothing to
        // select and must be handled before clamping.
        int32_t activeQuestionnaire = 0;  // clamped to the list
        std::vector<Questionnaire> questionnaires;
        // The feedback code's own AES-256 key as 64 hexadecimal digits (never the save's key).
        std::string codeKey;

        // The key text is passed on undecoded. Two hexadecimal digits make one byte, so its 64
        // digits give the 32 bytes that AES-256 needs, and converting them is left to the code
        // that uses the key.
        template <class V>
        void Fields(V& v) {
            v("activeQuestionnaire", activeQuestionnaire);
            v("questionnaires", questionnaires);
            v("codeKey", codeKey);
        }
    };

    struct Redeem {
        struct Package {
            struct Item {
                ENGINE_ENUM(Type, int32_t, Names,
                    Medal = 0,
                    Gene = 1,
                    Monster = 2,
                );

                // Decides how the item is to be read. The other four numbers are present and
                // visited for each type, so a nonzero variant or loyalty does not by itself mean
                // the item is a Monster. An untouched item is a Medal with count 0.
                Type type = Type::Medal;
                int32_t id = 0;
                int32_t variant = 0;
                int32_t loyalty = 0;
                int32_t count = 0;

                template <class V>
                void Fields(V& v) {
                    v("type", type);
                    v("id", id);
                    v("variant", variant);
                    v("loyalty", loyalty);
                    v("count", count);
                }
            };

            std::string code;
            // Starts false, so a package has to be switched on explicitly.
            bool available = false;
            std::vector<Item> items;

            template <class V>
            void Fields(V& v) {
                v("code", code);
                v("available", available);
                v("items", items);
            }
        };

        // A list and not a map, so two packages may have the same code, and which one a search
        // finds then depends on their order.
        std::vector<Package> packages;

        template <class V>
        void Fields(V& v) {
            v("packages", packages);
        }
    };
};

} // namespace game
