/*
 * Draws a fixed set of small pictures in memory and returns them as a list of named textures.
 * DrawSampleArt is the way in and sets the names and the order; each picture has a function that
 * takes a blank texture, lays a canvas over it and paints shapes from back to front, so the order
 * of the draw calls decides what stays visible. Coordinates are pixels with y pointing up, so
 * larger y values are nearer the top. Shared shapes such as RoundRect, HeartShape and Body take
 * their measures from the caller.
 */
#include "tools/sprite-art/SpriteArt.h"

#include <cmath>
#include <memory>

#include "engine/render/Canvas2D.h"
#include "engine/render/Font.h"
#include "engine/render/GlyphAtlas.h"

namespace tools {

using engine::Canvas2D;
using engine::Color;
using engine::Rect;
using engine::Vector2;

namespace {

constexpr float kPi = 3.14159265f;

// The texture lives on the heap, so a canvas bound to it stays valid when the piece itself is
// moved.
ArtPiece Blank(std::string name, int w, int h) {
    ArtPiece piece{std::move(name), std::make_unique<engine::RenderTexture>(w, h)};
    piece.picture->Create();
    return piece;
}

// One character of the default font, centred in the picture.
void Character(Canvas2D& c, char32_t ch, int size, const Color& color) {
    // Without an open default font nothing is drawn and the rest of the picture stands.
    const auto font = engine::Font::Named("Default");
    if (!font || !font->isOpen()) return;
    const engine::GlyphAtlas::Glyph& g = font->Atlas(size).Get(ch);
    const int x = (c.width() - g.width) / 2;
    // top is the highest row the glyph covers. A glyph 44 high in a picture of 64 gets 53 and
    // fills rows 53 down to 10, leaving 10 rows above and 10 below.
    const int top = (c.height() + g.height) / 2 - 1;
    c.BlitCoverage(g.coverage, g.stride, g.width, g.height, x, top, color);
}

// A rectangle with round corners of radius r.
void RoundRect(Canvas2D& c, const Rect& r, float radius, const Color& color) {
    // A middle strip of full height, two side strips that stop short of the corners, and a disc in
    // each corner. The radius may be at most half the shorter side, or the strips get a negative
    // size.
    c.FillRect(Rect(r.x + radius, r.y, r.width - 2 * radius, r.height), color);
    c.FillRect(Rect(r.x, r.y + radius, radius, r.height - 2 * radius), color);
    c.FillRect(Rect(r.xMax() - radius, r.y + radius, radius, r.height - 2 * radius), color);
    for (const Vector2 corner : {Vector2(r.x + radius, r.y + radius), Vector2(r.xMax() - radius, r.y + radius),
                                 Vector2(r.x + radius, r.yMax() - radius), Vector2(r.xMax() - radius, r.yMax() - radius)})
        c.FillDisc(corner, radius, color);
}

// d must be 0 to 9, since the character is found by counting on from '0'.
ArtPiece Digit(int d) {
    ArtPiece piece = Blank("Digit" + std::to_string(d), 48, 64);
    Canvas2D c(*piece.picture);
    // White, so a number sprite tints it to any colour.
    Character(c, static_cast<char32_t>(U'0' + d), 60, Color::white);
    return piece;
}

ArtPiece Coin() {
    ArtPiece piece = Blank("Coin", 64, 64);
    Canvas2D c(*piece.picture);
    // The smaller disc leaves a rim 6 pixels wide, and the sign repeats the rim's colour.
    c.FillDisc({32, 32}, 28, Color(0.85f, 0.62f, 0.1f, 1));
    c.FillDisc({32, 32}, 22, Color(1.0f, 0.82f, 0.2f, 1));
    Character(c, U'$', 30, Color(0.85f, 0.62f, 0.1f, 1));
    return piece;
}

ArtPiece Health() {
    ArtPiece piece = Blank("Health", 64, 64);
    Canvas2D c(*piece.picture);
    const Color red(0.9f, 0.15f, 0.2f, 1);
    // The discs span x 9 to 35 and 29 to 55, so they overlap in the middle, and the quad joins
    // them to the point at the bottom.
    c.FillDisc({22, 40}, 13, red);
    c.FillDisc({42, 40}, 13, red);
    c.FillQuad({Vector2(10, 36), Vector2(32, 40), Vector2(54, 36), Vector2(32, 8)}, red);
    return piece;
}

ArtPiece Shield() {
    ArtPiece piece = Blank("Shield", 64, 64);
    Canvas2D c(*piece.picture);
    c.FillQuad({Vector2(12, 54), Vector2(52, 54), Vector2(48, 24), Vector2(16, 24)}, Color(0.2f, 0.45f, 0.9f, 1));
    // The last two points coincide, which makes this quad a triangle. It shares the edge at y 24
    // with the quad above, so the two halves meet without a gap.
    c.FillQuad({Vector2(16, 24), Vector2(48, 24), Vector2(32, 6), Vector2(32, 6)}, Color(0.2f, 0.45f, 0.9f, 1));
    c.DrawLine({32, 50}, {32, 12}, 4, Color(0.8f, 0.9f, 1, 1));
    return piece;
}

ArtPiece Attack() {
    ArtPiece piece = Blank("Attack", 64, 64);
    Canvas2D c(*piece.picture);
    c.DrawLine({14, 14}, {52, 52}, 7, Color(0.85f, 0.88f, 0.92f, 1));
    // The guard runs at right angles to the blade and crosses it at (23, 23). The grip comes last,
    // to cover the blade's lower end.
    c.DrawLine({16, 30}, {30, 16}, 5, Color(0.55f, 0.35f, 0.15f, 1));
    c.DrawLine({8, 8}, {18, 18}, 6, Color(0.55f, 0.35f, 0.15f, 1));
    return piece;
}

ArtPiece Bullet() {
    ArtPiece piece = Blank("Bullet", 64, 64);
    Canvas2D c(*piece.picture);
    c.FillDisc({32, 32}, 16, Color(1, 0.55f, 0.1f, 1));
    // The highlight sits 5 pixels left of and above the centre, as if lit from the upper left.
    c.FillDisc({27, 37}, 6, Color(1, 0.9f, 0.6f, 1));
    return piece;
}

ArtPiece Damage() {
    ArtPiece piece = Blank("Damage", 64, 64);
    Canvas2D c(*piece.picture);
    // Eight rays 45 degrees apart: i = 0 ends at (58, 32) and i = 2 at (32, 58). The disc drawn
    // afterwards hides where they meet.
    for (int i = 0; i < 8; ++i) {
        const float a = static_cast<float>(i) * kPi / 4.0f;
        c.DrawLine({32, 32}, {32 + 26 * std::cos(a), 32 + 26 * std::sin(a)}, 5, Color(1, 0.3f, 0.1f, 1));
    }
    c.FillDisc({32, 32}, 10, Color(1, 0.85f, 0.2f, 1));
    return piece;
}

ArtPiece Medal() {
    ArtPiece piece = Blank("Medal", 64, 64);
    Canvas2D c(*piece.picture);
    c.FillQuad({Vector2(20, 62), Vector2(30, 62), Vector2(36, 36), Vector2(26, 36)}, Color(0.8f, 0.1f, 0.2f, 1));
    c.FillQuad({Vector2(34, 62), Vector2(44, 62), Vector2(38, 36), Vector2(28, 36)}, Color(0.1f, 0.3f, 0.8f, 1));
    // The disc reaches up to y 42 and the ribbons down to 36, so it has to follow them to hide
    // their ends.
    c.FillDisc({32, 24}, 18, Color(0.95f, 0.75f, 0.2f, 1));
    c.StrokeCircle({32, 24}, 12, 3, Color(0.75f, 0.55f, 0.1f, 1));
    return piece;
}

ArtPiece Gene() {
    ArtPiece piece = Blank("Gene", 64, 64);
    Canvas2D c(*piece.picture);
    // Two strands mirrored about x 32, in 12 steps from y 6 to 60. Each step ends at the angle and
    // height where the next begins, so the strands have no breaks. The angle grows to 6.6 radians,
    // a little over one full turn.
    for (int i = 0; i < 12; ++i) {
        const float y0 = 6.0f + 4.5f * static_cast<float>(i), y1 = y0 + 4.5f;
        const float a0 = static_cast<float>(i) * 0.55f, a1 = a0 + 0.55f;
        c.DrawLine({32 + 14 * std::sin(a0), y0}, {32 + 14 * std::sin(a1), y1}, 4, Color(0.3f, 0.85f, 0.4f, 1));
        c.DrawLine({32 - 14 * std::sin(a0), y0}, {32 - 14 * std::sin(a1), y1}, 4, Color(0.6f, 0.4f, 0.9f, 1));
        // A rung on every second step joins the strands at the same height. At i = 0 the sine is
        // 0, so that rung has no length.
        if (i % 2 == 0) c.DrawLine({32 + 14 * std::sin(a0), y0}, {32 - 14 * std::sin(a0), y0}, 2, Color(0.9f, 0.9f, 0.9f, 1));
    }
    return piece;
}

ArtPiece Talk() {
    ArtPiece piece = Blank("Talk", 64, 64);
    Canvas2D c(*piece.picture);
    RoundRect(c, Rect(6, 20, 52, 36), 10, Color::white);
    // The tail is a triangle, made by repeating its tip. It starts at y 22, inside the bubble
    // whose lower edge is at 20, so no seam shows.
    c.FillQuad({Vector2(16, 22), Vector2(30, 22), Vector2(12, 6), Vector2(12, 6)}, Color::white);
    for (const float x : {20.0f, 32.0f, 44.0f}) c.FillDisc({x, 38}, 4, Color(0.3f, 0.3f, 0.35f, 1));
    return piece;
}

ArtPiece DialogFrame() {
    ArtPiece piece = Blank("DialogFrame", 128, 128);
    Canvas2D c(*piece.picture);
    // The light shape fills the whole picture and the dark one, 6 pixels in on each side, leaves
    // it as a border.
    RoundRect(c, Rect(0, 0, 128, 128), 16, Color(0.92f, 0.86f, 0.7f, 1));
    RoundRect(c, Rect(6, 6, 116, 116), 12, Color(0.18f, 0.16f, 0.24f, 1));
    return piece;
}

ArtPiece Button(std::string name, const Color& face, const Color& edge) {
    ArtPiece piece = Blank(std::move(name), 96, 48);
    Canvas2D c(*piece.picture);
    RoundRect(c, Rect(0, 0, 96, 48), 14, edge);
    // The face is inset 3 pixels left, right and above but 6 below (6 + 39 = 45 of 48), so the
    // edge looks thicker at the bottom, like a raised button.
    RoundRect(c, Rect(3, 6, 90, 39), 11, face);
    return piece;
}

ArtPiece Close() {
    ArtPiece piece = Blank("Close", 48, 48);
    Canvas2D c(*piece.picture);
    c.FillDisc({24, 24}, 22, Color(0.75f, 0.2f, 0.2f, 1));
    c.DrawLine({14, 14}, {34, 34}, 5, Color::white);
    c.DrawLine({14, 34}, {34, 14}, 5, Color::white);
    return piece;
}

// The monster lists: species pictures, the random cell, hearts and marks.
void HeartShape(Canvas2D& c, float cx, float cy, float r, const Color& color) {
    // r is half the heart's width: a lobe's centre lies 0.48 r from the middle and its radius is
    // 0.52 r, which adds up to r. With cx 32 and r 26 the heart spans x 6 to 58. The tip lies r
    // below cy, the top 0.82 r above it.
    c.FillDisc({cx - r * 0.48f, cy + r * 0.3f}, r * 0.52f, color);
    c.FillDisc({cx + r * 0.48f, cy + r * 0.3f}, r * 0.52f, color);
    c.FillQuad({Vector2(cx - r, cy + r * 0.18f), Vector2(cx, cy + r * 0.3f), Vector2(cx + r, cy + r * 0.18f),
                Vector2(cx, cy - r)},
               color);
}

ArtPiece Heart(std::string name, const Color& face, int pips) {
    ArtPiece piece = Blank(std::move(name), 64, 64);
    Canvas2D c(*piece.picture);
    // The larger dark heart shows as an outline around the face. There is room for three pips, at
    // x 20, 32 and 44; a fourth at 56 would fall outside the face, which ends at 53.
    HeartShape(c, 32, 30, 26, Color(0.15f, 0.1f, 0.12f, 1));
    HeartShape(c, 32, 30, 21, face);
    // The points a heart has recovered, one pip each.
    for (int i = 0; i < pips; ++i) c.FillDisc({20.0f + 12.0f * static_cast<float>(i), 34}, 4, Color(0.95f, 0.2f, 0.25f, 1));
    return piece;
}

ArtPiece Mark(std::string name, const Color& face, char32_t letter) {
    ArtPiece piece = Blank(std::move(name), 48, 48);
    Canvas2D c(*piece.picture);
    // The dark disc leaves a rim of 3 pixels around the coloured face.
    c.FillDisc({24, 24}, 22, Color(0.1f, 0.1f, 0.14f, 1));
    c.FillDisc({24, 24}, 19, face);
    Character(c, letter, 28, Color::white);
    return piece;
}

// A round body with two eyes: the shape every sample species starts from.
void Body(Canvas2D& c, const Color& skin, float cy, float r) {
    // Centred on x 64, so it suits pictures 128 wide. The rectangle carries the full width down to
    // y 20, which gives the body straight sides; cy must lie above 20.
    c.FillDisc({64, cy}, r, skin);
    c.FillRect(Rect(64 - r, 20, 2 * r, cy - 20), skin);
    for (const float x : {50.0f, 78.0f}) {
        c.FillDisc({x, cy + 6}, 9, Color::white);
        // The pupils sit 2 pixels right of and 1 below the eye centres, so both eyes look the same
        // way.
        c.FillDisc({x + 2, cy + 5}, 4, Color(0.1f, 0.1f, 0.12f, 1));
    }
}

// kind picks the drawing and name is just the label, so the caller has to pair them. A kind
// outside 0 to 2 gets the king slime.
ArtPiece Species(std::string name, int kind) {
    ArtPiece piece = Blank(std::move(name), 128, 128);
    Canvas2D c(*piece.picture);
    switch (kind) {
    case 0:  // slime
        Body(c, Color(0.35f, 0.8f, 0.4f, 1), 56, 40);
        break;
    case 1:  // bat: wings behind a small body
        // The wings mirror each other about x 64 (8 and 120, 52 and 76, 20 and 108). They come
        // before the body, which covers their inner ends.
        c.FillQuad({Vector2(8, 90), Vector2(52, 70), Vector2(52, 40), Vector2(20, 56)}, Color(0.35f, 0.2f, 0.45f, 1));
        c.FillQuad({Vector2(120, 90), Vector2(76, 70), Vector2(76, 40), Vector2(108, 56)}, Color(0.35f, 0.2f, 0.45f, 1));
        Body(c, Color(0.55f, 0.35f, 0.65f, 1), 62, 28);
        break;
    case 2:  // rock turtle: a shell over the body
        Body(c, Color(0.55f, 0.7f, 0.4f, 1), 48, 30);
        c.FillDisc({64, 76}, 38, Color(0.5f, 0.38f, 0.25f, 1));
        c.StrokeCircle({64, 76}, 24, 4, Color(0.35f, 0.25f, 0.15f, 1));
        break;
    default:  // king slime: a crown on a large slime
        Body(c, Color(0.3f, 0.5f, 0.9f, 1), 52, 44);
        // The crown widens upwards, from 48 pixels at y 100 to 56 at y 124. The balls on it reach
        // y 128, the picture's upper edge.
        c.FillQuad({Vector2(40, 100), Vector2(88, 100), Vector2(92, 124), Vector2(36, 124)}, Color(1, 0.8f, 0.2f, 1));
        for (const float x : {40.0f, 64.0f, 88.0f}) c.FillDisc({x, 122}, 6, Color(1, 0.8f, 0.2f, 1));
        break;
    }
    return piece;
}

// Has the same size as the species pictures, so it can take the place of one in a list.
ArtPiece RandomMonster() {
    ArtPiece piece = Blank("MonRandom", 128, 128);
    Canvas2D c(*piece.picture);
    c.FillDisc({64, 64}, 56, Color(0.45f, 0.45f, 0.5f, 1));
    c.FillDisc({64, 64}, 48, Color(0.3f, 0.3f, 0.36f, 1));
    Character(c, U'?', 80, Color::white);
    return piece;
}

} // namespace

// Returns 42 pieces, moved into the list because each owns its texture. New pictures must be added
// here to be part of the set.
std::vector<ArtPiece> DrawSampleArt() {
    std::vector<ArtPiece> art;
    for (int d = 0; d <= 9; ++d) art.push_back(Digit(d));
    art.push_back(Coin());
    art.push_back(Health());
    art.push_back(Shield());
    art.push_back(Attack());
    art.push_back(Bullet());
    art.push_back(Damage());
    art.push_back(Medal());
    art.push_back(Gene());
    art.push_back(Talk());
    art.push_back(DialogFrame());
    art.push_back(Button("ButtonConfirm", Color(0.35f, 0.75f, 0.35f, 1), Color(0.2f, 0.45f, 0.2f, 1)));
    art.push_back(Button("ButtonCancel", Color(0.85f, 0.4f, 0.35f, 1), Color(0.5f, 0.22f, 0.2f, 1)));
    art.push_back(Close());
    art.push_back(RandomMonster());
    // The order must match the cases in Species, as the index serves as the kind.
    const char* species[] = {"MonSlime", "MonBat", "MonRockTurtle", "MonKingSlime"};
    for (int kind = 0; kind < 4; ++kind) art.push_back(Species(species[kind], kind));
    // Makes HeartBroken0 to HeartBroken3, the number in the name being the count of pips.
    for (int pips = 0; pips <= 3; ++pips) art.push_back(Heart("HeartBroken" + std::to_string(pips), Color(0.55f, 0.5f, 0.55f, 1), pips));
    art.push_back(Heart("HeartEsteem", Color(0.4f, 0.6f, 0.95f, 1), 0));  // the heart of the fourth kind
    art.push_back(Heart("HeartLoyalty", Color(1, 0.78f, 0.2f, 1), 0));
    art.push_back(Mark("KindLoyal", Color(1, 0.7f, 0.15f, 1), U'*'));
    art.push_back(Mark("KindKing", Color(0.8f, 0.25f, 0.25f, 1), U'K'));
    art.push_back(Mark("KindGift", Color(0.25f, 0.7f, 0.35f, 1), U'G'));
    art.push_back(Mark("KindChallenge", Color(0.3f, 0.4f, 0.85f, 1), U'C'));
    art.push_back(Mark("KindLoyalty", Color(0.75f, 0.35f, 0.75f, 1), U'L'));
    // Shares its letter with KindKing, so the face colour is what tells the two apart.
    art.push_back(Mark("FilterKind", Color(0.35f, 0.55f, 0.75f, 1), U'K'));
    art.push_back(Mark("FilterPlain", Color(0.45f, 0.45f, 0.5f, 1), U'-'));
    art.push_back(Mark("FilterHeart", Color(0.85f, 0.35f, 0.45f, 1), U'H'));
    return art;
}

} // namespace tools
