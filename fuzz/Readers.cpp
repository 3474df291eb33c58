/*
 * Holds a table of named functions that each feed raw bytes to one parser and often put the result
 * to some use, such as running a frame with it. The caller finds one by name with FindReader.
 * Errors that a parser may throw on bad input are caught, so whatever else escapes, or an abort,
 * stops the run. All but Images open a Round, which makes sure the application exists and empties
 * the resource cache at the end. The application, the scratch folder and the room generator are
 * static and carry over from one input to the next.
 */
#include "fuzz/Readers.h"

#include <cstdlib>
#include <filesystem>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <unistd.h>

#include "engine/anim/Animator.h"
#include "engine/anim/AnimatorController.h"
#include "engine/bt/BehaviorTree.h"
#include "engine/bt/BehaviorTreeAsset.h"
#include "engine/core/Application.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/input/InputScript.h"
#include "engine/io/Instantiate.h"
#include "engine/io/Json.h"
#include "engine/io/JsonReader.h"
#include "engine/io/JsonWriter.h"
#include "engine/io/Localization.h"
#include "engine/io/PersistentData.h"
#include "engine/io/Resources.h"
#include "engine/io/Template.h"
#include "engine/math/AnimationCurve.h"
#include "engine/math/Color.h"
#include "engine/math/Vector3.h"
#include "engine/render/PngImage.h"
#include "engine/ui/Canvas.h"
#include "game/data/EncryptTool.h"
#include "game/data/SaveText.h"
#include "game/dungeon/RoomGenerator.h"
#include "game/dungeon/RoomLayoutStream.h"

namespace fuzz {
namespace {

using namespace engine;

// One application for the whole run, on the sample assets, logging into memory.
Application& App() {
    // Made on the first call and never deleted, so no destructor runs for it at exit.
    static Application* app = [] {
        auto* made = new Application();
        Resources::SetRoot(Application::AssetsRoot());
        return made;
    }();
    return *app;
}

// Ends one input: nothing it loaded stays cached for the next.
struct Round {
    // Members are built before the constructor's body and destroyed after the destructor's, so the
    // log is captured during both App() and ClearCache().
    LogCapture quiet;
    Round() { App(); }
    ~Round() { Resources::ClearCache(); }
};

enum class Shade : int32_t { Dark = 0, Light = 1 };
struct ShadeEntry {
    Shade value;
    std::string_view name;
};

} // namespace
} // namespace fuzz

// A specialisation must be declared in a namespace that encloses the template, so fuzz is closed
// here and opened again below. It must also come before the first use of these traits for Shade.
template <>
struct engine::EnumTraits<fuzz::Shade> {
    static constexpr std::array<fuzz::ShadeEntry, 2> entries{{{fuzz::Shade::Dark, "Dark"}, {fuzz::Shade::Light, "Light"}}};
    // Has to agree with the entries above: 0 and 1 pass, 2 or -1 do not. A new shade needs a
    // change in both places.
    static bool IsValid(int32_t raw) { return raw == 0 || raw == 1; }
};

namespace fuzz {
namespace {

struct Part {
    int rank = 0;
    std::string label;
    // One list of names serves reading and writing, as the visitor decides what happens to each
    // field. A field left out here is neither read nor written.
    template <class V>
    void Fields(V& v) {
        v("rank", rank);
        v("label", label);
    }
};

// Every kind of field the readers know.
struct Everything {
    bool flag = false;
    // Each width and sign has its own range to respect: 300 fits i32 but neither i8 (-128..127)
    // nor u8 (0..255), and -1 fits only the signed ones.
    int8_t i8 = 0;
    uint8_t u8 = 0;
    int32_t i32 = 0;
    uint32_t u32 = 0;
    int64_t i64 = 0;
    uint64_t u64 = 0;
    float f = 0;
    double d = 0;
    std::string s;
    Shade shade = Shade::Dark;
    std::vector<int> list;
    // Its elements are packed bits reached through proxies, not bool references, so it cannot be
    // filled the way list is.
    std::vector<bool> bits;
    std::array<float, 3> arr{};
    std::map<std::string, int> byName;
    // JSON keys are strings, so numeric and enum keys have to be converted from text, unlike those
    // of byName.
    std::map<uint16_t, Part> byId;
    std::map<Shade, int> byShade;
    // Part may be missing in this field and the next, and nested holds lists within lists.
    std::optional<Part> maybe;
    std::shared_ptr<Part> shared;
    std::vector<std::vector<Part>> nested;
    Vector3 v3;
    Color color;
    AnimationCurve curve;
    template <class V>
    void Fields(V& v) {
        v("flag", flag);
        v("i8", i8);
        v("u8", u8);
        v("i32", i32);
        v("u32", u32);
        v("i64", i64);
        v("u64", u64);
        v("f", f);
        v("d", d);
        v("s", s);
        v("shade", shade);
        v("list", list);
        v("bits", bits);
        v("arr", arr);
        v("byName", byName);
        v("byId", byId);
        v("byShade", byShade);
        v("maybe", maybe);
        v("shared", shared);
        v("nested", nested);
        v("v3", v3);
        v("color", color);
        v("curve", curve);
    }
};

// Reads the record thrown and collecting; what was read writes and reads back.
void ReadRecord(std::string_view data, const char* file, bool saveForm) {
    Everything value;
    JsonReader strict(file);
    strict.SetNullAsNaN(saveForm);
    // The strict pass may stop at the first bad field by throwing. Its half-filled record is not
    // used again; the next pass starts from a fresh one.
    try {
        strict.ReadText(data, value);
    } catch (const DataError&) {
    }
    JsonReader collecting(file);
    collecting.SetNullAsNaN(saveForm);
    // No try block surrounds this pass: bad fields are to be collected, and a DataError thrown
    // here would leave the function.
    collecting.SetCollecting(true);
    Everything partial;
    collecting.ReadText(data, partial);
    const std::string written = JsonWriter().WriteText(partial);
    Everything back;
    // Whatever the writer puts out must be readable without collecting, so an error here is not
    // caught either. The two records are not compared.
    JsonReader again(file);
    // JSON has no NaN, so null is accepted in its place here whatever saveForm says.
    again.SetNullAsNaN(true);
    again.ReadText(written, back);
}

void JsonFields(std::string_view data) {
    Round round;
    ReadRecord(data, "Settings/Fuzz.json", false);
}

// A settings asset of one kind: the input is read as that kind whatever "$type" it names.
template <const char* Kind>
void SettingsOf(std::string_view data) {
    Round round;
    JsonValue json;
    try {
        json = ParseJson(data, "Settings/Fuzz.json");
    } catch (const DataError&) {
        return;
    }
    // Only an object can hold the key; other values go on unchanged and are left for the asset
    // reader to judge.
    if (json.is_object()) json["$type"] = Kind;
    try {
        (void)Resources::ReadAsset(DumpJson(json), "Settings/Fuzz", AssetType::Of<Asset>());
    } catch (const DataError&) {
    }
}

// A string literal cannot be a template argument, so each kind's name is a constant array with an
// address of its own.
constexpr char kGameSetting[] = "GameSetting";
constexpr char kAbilitySetting[] = "AbilitySetting";
constexpr char kSkillSetting[] = "SkillSetting";
constexpr char kVoxelSetting[] = "VoxelSetting";
constexpr char kRoomSetting[] = "RoomSetting";
constexpr char kFloorSetting[] = "FloorSetting";
constexpr char kLotterySetting[] = "LotterySetting";
constexpr char kAbilityLotterySetting[] = "AbilityLotterySetting";
constexpr char kSkillLotterySetting[] = "SkillLotterySetting";
constexpr char kMonsterLotterySetting[] = "MonsterLotterySetting";
constexpr char kRoomLotterySetting[] = "RoomLotterySetting";

// A template is loaded, instantiated and stepped one frame, then destroyed.
void TemplateUnder(std::string_view data, bool underCanvas) {
    Round round;
    std::shared_ptr<Template> made;
    try {
        made = Template::FromText(data, "Templates/Fuzz.json");
    } catch (const DataError&) {
        return;
    }
    // No template means nothing to instantiate, and Instantiate below dereferences the pointer.
    if (!made) return;
    GameObject* parent = nullptr;
    if (underCanvas) {
        parent = GameObject::Create("Canvas");
        parent->AddComponent<Canvas>();
    }
    GameObject* copy = Instantiate(*made, parent ? parent->transform() : nullptr);
    App().Frame(1.0f / 60.0f);
    // The copy sits under the parent, so it goes first, while its own pointer is still good.
    if (copy) DestroyImmediate(copy);
    if (parent) DestroyImmediate(parent);
}

void Templates(std::string_view data) { TemplateUnder(data, false); }
void UiTemplates(std::string_view data) { TemplateUnder(data, true); }

// The sprite images: a PNG decoded as a texture asset's image is.
void Images(std::string_view data) {
    PngImage image;
    std::string error;
    // A failed decode is an ordinary outcome. A successful one must have exactly one pixel per
    // position, so a 4 by 3 image needs 12. The sizes are widened before multiplying so that large
    // ones do not overflow int.
    if (PngImage::Decode(data, image, error) &&
        image.pixels.size() != static_cast<size_t>(image.width) * static_cast<size_t>(image.height))
        std::abort();
}

void BehaviorTrees(std::string_view data) {
    Round round;
    std::shared_ptr<const bt::BehaviorTreeAsset> tree;
    try {
        tree = bt::BehaviorTreeAsset::FromJson(ParseJsonUnordered(data, "Behaviors/Fuzz"), "Behaviors/Fuzz");
    } catch (const DataError&) {
        return;
    } catch (const bt::BehaviorTreeError&) {
        return;
    }
    GameObject* actor = GameObject::Create("actor");
    // The frame runs only if the component accepts the tree; the actor is destroyed either way, so
    // it does not reach the next input.
    if (actor->AddComponent<bt::BehaviorTree>()->SetExternalBehavior(tree)) App().Frame(1.0f / 60.0f);
    DestroyImmediate(actor);
}

void Animators(std::string_view data) {
    Round round;
    std::shared_ptr<AnimatorController> controller;
    try {
        controller = AnimatorController::FromJson(ParseJson(data, "Animators/Fuzz.json"), "Animators/Fuzz.json");
    } catch (const DataError&) {
        return;
    }
    if (!controller) return;
    GameObject* go = GameObject::Create("animated");
    Animator* animator = go->AddComponent<Animator>();
    animator->SetRuntimeAnimatorController(controller);
    // The steps add up on one animator: no time at all, an ordinary frame, then jumps of half a
    // second and ten seconds.
    for (const float dt : {0.0f, 1.0f / 60.0f, 0.5f, 10.0f}) animator->Step(dt);
    DestroyImmediate(go);
}

void LocalizationTables(std::string_view data) {
    Round round;
    // A local table, so entries from one input are gone before the next.
    Localization table;
    try {
        table.LoadText(data, "Localization/Localization.json");
    } catch (const DataError&) {
    }
}

void InputScripts(std::string_view data) {
    Round round;
    try {
        (void)InputScript::FromJson(ParseJson(data, "input.json"), "input.json");
    } catch (const DataError&) {
    }
}

// The persistent data read path: a file name (the first line) and the file's
// contents, written into a scratch data folder, read back and parsed.
void PersistentFiles(std::string_view data) {
    Round round;
    static const std::string folder = [] {
        // The process id in the name keeps fuzzers running side by side out of each other's files.
        // The static makes this happen once per process.
        const auto dir = std::filesystem::temp_directory_path() / ("fuzz-data-" + std::to_string(::getpid()));
        PersistentData::SetPath(dir.string());
        return dir.string();
    }();
    (void)folder;
    // "a.json", a newline and "{}" give the name a.json and the body {}. Without a newline the
    // whole input is the body of save.json; a newline at the very start gives an empty name.
    const auto newline = data.find('\n');
    const std::string_view name = newline == std::string_view::npos ? std::string_view("save.json") : data.substr(0, newline);
    const std::string_view body = newline == std::string_view::npos ? data : data.substr(newline + 1);
    try {
        PersistentData::WriteText(name, body);
        // Read in save form, where null stands for NaN. A missing file gives no text and skips the
        // record.
        if (const auto text = PersistentData::ReadText(name)) ReadRecord(*text, "save.json", true);
        // Removed so that the next input does not find this one's file.
        PersistentData::Delete(name);
    } catch (const PersistentData::Error&) {
    }
}

// The save file. A first byte of '{' feeds the JSON under a valid cipher, so
// mutations reach the record reader; anything else is the file's text as is.
void SaveFiles(std::string_view data) {
    Round round;
    // One key both encrypts and reads, so the wrapped JSON can be deciphered again.
    static constexpr std::string_view key = "fuzz-key-0123456789abcdefghijklm";
    // front() on an empty view is undefined, so emptiness is tested first and empty input goes to
    // the reader as it is.
    if (!data.empty() && data.front() == '{') {
        (void)game::SaveText::Read(game::EncryptTool::Encrypt(data, key), key);
    } else {
        (void)game::SaveText::Read(data, key);
    }
}

// A room layout asset's bytes, read and parsed into a room as the room build does.
void RoomLayouts(std::string_view data) {
    Round round;
    const auto read = game::RoomLayoutStream::Read(data);
    // Bytes the stream reader does not accept give no text, and the input ends here.
    if (!read.text) return;
    // Kept between inputs to spare building it each time. It is made anew if the Ref no longer
    // points to a live object.
    static engine::Ref<game::RoomGenerator> generator;
    if (!generator) {
        generator = engine::GameObject::Create("Generator")->AddComponent<game::RoomGenerator>();
        generator->useEditor = true;
        generator->width = 15;
        generator->height = 10;
    }
    game::RoomSetting::Variety variety;
    // The last byte's two low bits choose the flips, so the fuzzer can reach all four
    // combinations: 'a' (97) sets only the horizontal flip, 'b' (98) only the cross flip, 'c' (99)
    // both. Empty text sets neither.
    variety.horizontalCloneFlip = !read.text->empty() && (read.text->back() & 1);
    variety.crossCloneFlip = !read.text->empty() && (read.text->back() & 2);
    try {
        (void)generator->GenerateRoomData(&*read.text, &variety, nullptr);
    } catch (const std::runtime_error&) {
        // A malformed layout is refused with its cell named.
    }
}

} // namespace

// Built on the first call and not changed afterwards, so the pointers FindReader hands out stay
// valid.
const std::vector<Reader>& Readers() {
    static const std::vector<Reader> readers = {
        {"json_fields", &JsonFields},
        {"settings_game", &SettingsOf<kGameSetting>},
        {"settings_ability", &SettingsOf<kAbilitySetting>},
        {"settings_skill", &SettingsOf<kSkillSetting>},
        {"settings_voxel", &SettingsOf<kVoxelSetting>},
        {"settings_room", &SettingsOf<kRoomSetting>},
        {"settings_floor", &SettingsOf<kFloorSetting>},
        {"settings_lottery", &SettingsOf<kLotterySetting>},
        {"settings_ability_lottery", &SettingsOf<kAbilityLotterySetting>},
        {"settings_skill_lottery", &SettingsOf<kSkillLotterySetting>},
        {"settings_monster_lottery", &SettingsOf<kMonsterLotterySetting>},
        {"settings_room_lottery", &SettingsOf<kRoomLotterySetting>},
        {"template", &Templates},
        {"ui_template", &UiTemplates},
        {"image", &Images},
        {"behavior_tree", &BehaviorTrees},
        {"animator", &Animators},
        {"localization", &LocalizationTables},
        {"input_script", &InputScripts},
        {"persistent_data", &PersistentFiles},
        {"save_file", &SaveFiles},
        {"room_layout", &RoomLayouts},
    };
    return readers;
}

// The name must match exactly, case included; an unknown one gives null, which the caller must
// check.
const Reader* FindReader(std::string_view name) {
    for (const Reader& r : Readers())
        if (name == r.name) return &r;
    return nullptr;
}

} // namespace fuzz
