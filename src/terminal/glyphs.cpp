#include "terminal/glyphs.h"

#include <array>

namespace zv {
namespace {

using L = LineGlyph;

// Bytes 0x00-0x1F: the symbols DOS shows for them.
constexpr std::array<FallbackGlyph, 32> kLow = {{
    {' ', L::None}, {'o', L::None}, {'o', L::None}, {'v', L::None},          // blank ☺ ☻ ♥
    {'*', L::Diamond}, {'*', L::None}, {'*', L::None}, {'o', L::Bullet},     // ♦ ♣ ♠ •
    {'o', L::None}, {'o', L::None}, {'o', L::None}, {'o', L::None},          // ◘ ○ ◙ ♂
    {'+', L::None}, {'d', L::None}, {'d', L::None}, {'*', L::None},          // ♀ ♪ ♫ ☼
    {'>', L::None}, {'<', L::None}, {'|', L::None}, {'!', L::None},          // ► ◄ ↕ ‼
    {'P', L::None}, {'S', L::None}, {'_', L::None}, {'|', L::None},          // ¶ § ▬ ↨
    {'^', L::UpArrow}, {'v', L::DownArrow}, {'>', L::RightArrow}, {'<', L::LeftArrow},  // ↑ ↓ → ←
    {'L', L::None}, {'-', L::None}, {'^', L::None}, {'v', L::None},          // ∟ ↔ ▲ ▼
}};

// Bytes 0x80-0xFF: accented letters as their base letter, frames as lines.
constexpr std::array<FallbackGlyph, 128> kHigh = {{
    {'C', L::None}, {'u', L::None}, {'e', L::None}, {'a', L::None},  // Ç ü é â
    {'a', L::None}, {'a', L::None}, {'a', L::None}, {'c', L::None},  // ä à å ç
    {'e', L::None}, {'e', L::None}, {'e', L::None}, {'i', L::None},  // ê ë è ï
    {'i', L::None}, {'i', L::None}, {'A', L::None}, {'A', L::None},  // î ì Ä Å
    {'E', L::None}, {'a', L::None}, {'A', L::None}, {'o', L::None},  // É æ Æ ô
    {'o', L::None}, {'o', L::None}, {'u', L::None}, {'u', L::None},  // ö ò û ù
    {'y', L::None}, {'O', L::None}, {'U', L::None}, {'c', L::None},  // ÿ Ö Ü ¢
    {'L', L::Sterling}, {'Y', L::None}, {'P', L::None}, {'f', L::None},  // £ ¥ ₧ ƒ
    {'a', L::None}, {'i', L::None}, {'o', L::None}, {'u', L::None},  // á í ó ú
    {'n', L::None}, {'N', L::None}, {'a', L::None}, {'o', L::None},  // ñ Ñ ª º
    {'?', L::None}, {'-', L::None}, {'-', L::None}, {'%', L::None},  // ¿ ⌐ ¬ ½
    {'%', L::None}, {'!', L::None}, {'<', L::None}, {'>', L::None},  // ¼ ¡ « »
    {'#', L::CheckerBoard}, {'#', L::CheckerBoard}, {'#', L::Board}, {'|', L::VLine},  // ░ ▒ ▓ │
    {'+', L::RTee}, {'+', L::RTee}, {'+', L::RTee}, {'+', L::URCorner},          // ┤ ╡ ╢ ╖
    {'+', L::URCorner}, {'+', L::RTee}, {'|', L::VLine}, {'+', L::URCorner},     // ╕ ╣ ║ ╗
    {'+', L::LRCorner}, {'+', L::LRCorner}, {'+', L::LRCorner}, {'+', L::URCorner},  // ╝ ╜ ╛ ┐
    {'+', L::LLCorner}, {'+', L::BTee}, {'+', L::TTee}, {'+', L::LTee},          // └ ┴ ┬ ├
    {'-', L::HLine}, {'+', L::Plus}, {'+', L::LTee}, {'+', L::LTee},             // ─ ┼ ╞ ╟
    {'+', L::LLCorner}, {'+', L::ULCorner}, {'+', L::BTee}, {'+', L::TTee},      // ╚ ╔ ╩ ╦
    {'+', L::LTee}, {'=', L::HLine}, {'+', L::Plus}, {'+', L::BTee},             // ╠ ═ ╬ ╧
    {'+', L::BTee}, {'+', L::TTee}, {'+', L::TTee}, {'+', L::LLCorner},          // ╨ ╤ ╥ ╙
    {'+', L::LLCorner}, {'+', L::ULCorner}, {'+', L::ULCorner}, {'+', L::Plus},  // ╘ ╒ ╓ ╫
    {'+', L::Plus}, {'+', L::LRCorner}, {'+', L::ULCorner}, {'#', L::Block},     // ╪ ┘ ┌ █
    {'#', L::Block}, {'#', L::Block}, {'#', L::Block}, {'#', L::Block},          // ▄ ▌ ▐ ▀
    {'a', L::None}, {'B', L::None}, {'G', L::None}, {'p', L::Pi},    // α ß Γ π
    {'S', L::None}, {'s', L::None}, {'u', L::None}, {'t', L::None},  // Σ σ µ τ
    {'F', L::None}, {'O', L::None}, {'O', L::None}, {'d', L::None},  // Φ Θ Ω δ
    {'8', L::None}, {'o', L::None}, {'e', L::None}, {'n', L::None},  // ∞ φ ε ∩
    {'=', L::None}, {'+', L::PlusMinus}, {'>', L::GreaterEqual}, {'<', L::LessEqual},  // ≡ ± ≥ ≤
    {'(', L::None}, {')', L::None}, {'/', L::None}, {'~', L::None},  // ⌠ ⌡ ÷ ≈
    {'o', L::Degree}, {'.', L::None}, {'.', L::None}, {'v', L::None},  // ° ∙ · √
    {'n', L::None}, {'2', L::None}, {'#', L::None}, {' ', L::None},  // ⁿ ² ■ nbsp
}};

}  // namespace

FallbackGlyph AsciiFallback(std::uint8_t cp437) {
  if (cp437 < 0x20) return kLow[cp437];
  if (cp437 == 0x7F) return {'^', L::None};  // ⌂
  if (cp437 < 0x80) return {static_cast<char>(cp437), L::None};
  return kHigh[cp437 - 0x80u];
}

}  // namespace zv
