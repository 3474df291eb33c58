// sprite-art: draws the sample sprite art and writes it as PNG files.
//   sprite-art OUT_DIR     writes <name>.png for every piece
// The assets root (GAME_ASSETS, else ./assets) provides the default font.
#include <filesystem>
#include <iostream>

#include "engine/core/Application.h"
#include "engine/io/Resources.h"
#include "tools/sprite-art/SpriteArt.h"

int main(int argc, char** argv) {
    if (argc != 2) {
        std::cerr << "usage: sprite-art OUT_DIR\n";
        return 2;
    }
    engine::Resources::SetRoot(engine::Application::AssetsRoot());
    const std::filesystem::path out = argv[1];
    std::error_code ec;
    std::filesystem::create_directories(out, ec);
    int failed = 0;
    for (const tools::ArtPiece& piece : tools::DrawSampleArt())
        if (!piece.picture->SavePNG((out / (piece.name + ".png")).string())) ++failed;
    return failed == 0 ? 0 : 1;
}
