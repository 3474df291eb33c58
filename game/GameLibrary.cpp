// Anchors the game library: the areas add their sources beside it.
namespace game {
extern const char* const kGameName;
const char* const kGameName = "Monster Dungeon";
} // namespace game
