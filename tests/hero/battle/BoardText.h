// Boards as text grids for the battle tests. One line per row, the top row first; one token per column
// from column 0: "." empty, else a kind letter and the health ("R2"), with "~" for a falling block.
// Kinds: B blue, G green, R red, Y gray, O bomb, H hard, U usual, F turret, W two-sided turret, t thorn,
// T true bomb, A awl, b/g/r blue/green/red thorn, N banana, S gas, X bonus bomb.
#pragma once

#include <sstream>
#include <string>
#include <vector>

#include "hero/battle/GamePage.h"

namespace battle_test {

inline int KindOf(char k) {
  switch (k) {
    case 'B':
      return Qz::BLUE;
    case 'G':
      return Qz::GREEN;
    case 'R':
      return Qz::RED;
    case 'Y':
      return Qz::GRAY;
    case 'O':
      return Qz::BOMB;
    case 'H':
      return Qz::HARD;
    case 'U':
      return Qz::USUAL;
    case 'F':
      return Qz::FORT;
    case 'W':
      return Qz::TWOSIDEFORT;
    case 't':
      return Qz::THORN;
    case 'T':
      return Qz::TRUEBOMB;
    case 'A':
      return Qz::AWL;
    case 'b':
      return Qz::BLUETHORN;
    case 'g':
      return Qz::GREENTHORN;
    case 'r':
      return Qz::REDTHORN;
    case 'N':
      return Qz::BANANA;
    case 'S':
      return Qz::GAS;
    case 'X':
      return Qz::BONUSBOMB;
  }
  return 0;
}

inline char LetterOf(int kind) {
  for (char k : std::string("BGRYOHUFWtTAbgrNSX"))
    if (KindOf(k) == kind) return k;
  return '?';
}

// A block of the kind as the spawner makes it, already past its start delay.
inline Qz::Block* MakeBlock(Qz::GamePage& page, int kind, int health) {
  Qz::Block* b = page.gameBlocks.Spawn(Qz::BlockTemplateName(kind));
  b->events = &page;
  b->Start();
  b->blockType = kind;
  b->SetColor(kind, 0);
  b->health = health;
  b->bId = page.gcInit.bId++;
  b->existLong = true;
  b->isStop = false;
  return b;
}

inline std::vector<std::vector<std::string>> Tokens(const std::string& grid) {
  std::vector<std::vector<std::string>> rows;
  std::istringstream lines(grid);
  std::string line;
  while (std::getline(lines, line)) {
    std::istringstream words(line);
    std::vector<std::string> row;
    std::string w;
    while (words >> w) row.push_back(w);
    if (!row.empty()) rows.push_back(row);
  }
  return rows;
}

// Lays the grid on the page's columns (which must be empty): landed blocks on their slots, falling
// ones at the height of their row.
inline void Lay(Qz::GamePage& page, const std::string& grid) {
  auto rows = Tokens(grid);
  for (int r = static_cast<int>(rows.size()) - 1; r >= 0; --r) {
    const int slot = static_cast<int>(rows.size()) - 1 - r;
    for (int c = 0; c < static_cast<int>(rows[r].size()); ++c) {
      const std::string& t = rows[r][c];
      if (t == ".") continue;
      const bool falling = t.back() == '~';
      Qz::Block* b = MakeBlock(page, KindOf(t[0]), std::stoi(t.substr(1, t.size() - 1 - (falling ? 1 : 0))));
      page.PutBlock(c, b, !falling, static_cast<float>(page.startY + slot * 17));
    }
  }
}

// The columns' lists as a grid in the same notation (row = index in the column list).
inline std::string Show(const Qz::GamePage& page, int columns = 10) {
  size_t height = 0;
  for (const auto& col : page.blocks) height = std::max(height, col.size());
  std::string out;
  for (int r = static_cast<int>(height) - 1; r >= 0; --r) {
    std::string line;
    for (int c = 0; c < columns; ++c) {
      const auto& col = page.blocks[c];
      std::string t = ".";
      if (r < static_cast<int>(col.size())) {
        const Qz::Block* b = col[r];
        t = std::string(1, LetterOf(b->blockType)) + std::to_string(b->health) + (b->isStop ? "" : "~");
      }
      line += (c ? " " : "") + t;
    }
    out += line + "\n";
  }
  return out;
}

}  // namespace battle_test
