/*
 * Turns three text grids into a BoardLayout and writes a running board back as text.
 * ParseBoardText reads the items first, since they fix the number of rows and columns that the
 * layer and flow grids have to match; those two may be empty. Cells are split by white space and
 * addressed column first. ItemsText and LayersText use the same letters as ParseItem and
 * LayerCode, so a letter changed on one side has to change on the other.
 */
#include "match3/board/BoardText.h"

#include <cctype>
#include <cstdio>
#include <cstring>
#include <sstream>

namespace Fernlace::Scripts::Core::Board {

namespace {

// A letter's place is its colour number, r = 0 to o = 5; parsing and writing both rely on this
// order.
const char kColours[] = "rgbypo";

// Blank lines give no row, so a text of nothing but white space counts as an empty grid.
std::vector<std::vector<std::string>> Tokens(const std::string& text) {
  std::vector<std::vector<std::string>> rows;
  std::istringstream in(text);
  std::string line;
  while (std::getline(in, line)) {
    std::istringstream ls(line);
    std::vector<std::string> row;
    std::string t;
    while (ls >> t) row.push_back(t);
    if (!row.empty()) rows.push_back(std::move(row));
  }
  return rows;
}

std::string Where(int col, int row) {
  std::string s = "row ";
  s += std::to_string(row);
  s += ", column ";
  s += std::to_string(col);
  return s;
}

bool ParseItem(const std::string& t, CellLayout& c) {
  if (t == "#") {
    c.hole = true;
    return true;
  }
  // An empty cell keeps the defaults of CellLayout. Past this line each token is taken to place an
  // item.
  if (t == ".") return true;
  c.placesItem = true;
  if (t == "*") {
    c.itemType = ItemsTypes::MULTICOLOR;
    return true;
  }
  if (t == "@") {
    c.itemType = ItemsTypes::SPIRAL;
    return true;
  }
  if (t == "i") {
    c.itemType = ItemsTypes::INGREDIENT;
    return true;
  }
  if (t == "&") {
    c.itemType = ItemsTypes::INGREDIENT_ANIMAL;
    return true;
  }
  // The first letter gives the colour and an optional second one the kind: "bP" is colour 2 and a
  // package. A lone letter leaves itemType at its default.
  const char* p = std::strchr(kColours, t[0]);
  if (!p || t.size() > 2) return false;
  c.color = static_cast<int>(p - kColours);
  if (t.size() == 1) return true;
  switch (t[1]) {
    case 'H':
      c.itemType = ItemsTypes::HORIZONTAL_STRIPED;
      return true;
    case 'V':
      c.itemType = ItemsTypes::VERTICAL_STRIPED;
      return true;
    case 'P':
      c.itemType = ItemsTypes::PACKAGE;
      return true;
    case 'M':
      c.itemType = ItemsTypes::MARMALADE;
      return true;
    case 'T':
      c.itemType = ItemsTypes::TimeBomb;
      return true;
    default:
      return false;
  }
}

bool LayerCode(char ch, SquareTypes& t) {
  switch (ch) {
    case 'j':
      t = SquareTypes::JellyBlock;
      return true;
    case 'u':
      t = SquareTypes::SugarSquare;
      return true;
    case 'w':
      t = SquareTypes::WireBlock;
      return true;
    case 's':
      t = SquareTypes::SolidBlock;
      return true;
    case 't':
      t = SquareTypes::ThrivingBlock;
      return true;
    case 'x':
      t = SquareTypes::UndestrBlock;
      return true;
    case 'A':
      t = SquareTypes::SolidAnimalBlock;
      return true;
    // Both letters give the same type; the caller tells the covered part from the main square by
    // looking at the letter again.
    case 'B':
    case 'b':
      t = SquareTypes::BigBlock;
      return true;
    default:
      return false;
  }
}

char LayerLetter(SquareTypes t, bool covered) {
  switch (t) {
    case SquareTypes::JellyBlock:
      return 'j';
    case SquareTypes::SugarSquare:
      return 'u';
    case SquareTypes::WireBlock:
      return 'w';
    case SquareTypes::SolidBlock:
      return 's';
    case SquareTypes::ThrivingBlock:
      return 't';
    case SquareTypes::UndestrBlock:
      return 'x';
    case SquareTypes::SolidAnimalBlock:
      return 'A';
    case SquareTypes::BigBlock:
      return covered ? 'b' : 'B';
    default:
      // Types without a letter show as '?', which LayerCode does not accept back.
      return '?';
  }
}

}  // namespace

// Returns false with a text in error at the first bad token or size. The layout is filled as the
// grids are read, so after a failure out may hold part of a board.
bool ParseBoardText(const std::string& items, const std::string& layers, const std::string& flow,
                    BoardLayout& out, std::string& error) {
  auto it = Tokens(items);
  if (it.empty()) {
    error = "no rows";
    return false;
  }
  out.rows = static_cast<int>(it.size());
  out.cols = static_cast<int>(it[0].size());
  out.cells.assign(out.rows * out.cols, CellLayout{});
  for (int r = 0; r < out.rows; ++r) {
    if (static_cast<int>(it[r].size()) != out.cols) {
      error = "row " + std::to_string(r) + " has " + std::to_string(it[r].size()) + " cells, not " +
              std::to_string(out.cols);
      return false;
    }
    for (int c = 0; c < out.cols; ++c)
      if (!ParseItem(it[r][c], out.At(c, r))) {
        error = Where(c, r) + ": bad item \"" + it[r][c] + "\"";
        return false;
      }
  }
  auto ly = Tokens(layers);
  if (!ly.empty()) {
    if (static_cast<int>(ly.size()) != out.rows) {
      error = "the layer grid has " + std::to_string(ly.size()) + " rows";
      return false;
    }
    for (int r = 0; r < out.rows; ++r) {
      if (static_cast<int>(ly[r].size()) != out.cols) {
        error = "layer row " + std::to_string(r) + " has " + std::to_string(ly[r].size()) + " cells";
        return false;
      }
      for (int c = 0; c < out.cols; ++c) {
        const std::string& t = ly[r][c];
        if (t == ".") continue;
        std::istringstream parts(t);
        std::string part;
        // Splits "2j+w" into "2j" and "w", pushed in that order: two jelly layers, then a wire.
        while (std::getline(parts, part, '+')) {
          int count = 1;
          size_t k = 0;
          if (!part.empty() && std::isdigit(static_cast<unsigned char>(part[0]))) {
            count = part[0] - '0';
            k = 1;
          }
          SquareTypes type;
          // Exactly one letter may follow the optional digit, so counts run from 1 to 9: "12j" and
          // "0j" are refused. The length test comes first, which also keeps an empty part from
          // being indexed.
          if (k + 1 != part.size() || !LayerCode(part[k], type) || count < 1) {
            error = Where(c, r) + ": bad layer \"" + t + "\"";
            return false;
          }
          LayerEntry e;
          e.squareType = type;
          if (part[k] == 'b') {
            e.anotherSquare = true;
            bool found = false;
            // Searches up to three cells left and up for the main square, own row first and
            // nearest column first; the first 'B' wins. From column 3, row 2 it tries columns 2, 1
            // and 0, then row 1 from column 3. Going only up and left, it stays within rows whose
            // width is already checked.
            for (int dy = 0; dy < 4 && !found; ++dy)
              for (int dx = 0; dx < 4 && !found; ++dx) {
                int cc = c - dx, rr = r - dy;
                if (cc < 0 || rr < 0 || (dx == 0 && dy == 0)) continue;
                if (ly[rr][cc].find('B') != std::string::npos) {
                  e.originalPos = {cc, rr};
                  found = true;
                }
              }
            if (!found) {
              error = Where(c, r) + ": no big block above or to the left";
              return false;
            }
          }
          for (int n = 0; n < count; ++n) out.At(c, r).layers.push_back(e);
        }
      }
    }
  }
  auto fl = Tokens(flow);
  if (fl.empty()) {
    // Without a flow grid the top row is the entry, except at its holes, and directions keep their
    // default. With one, only the cells marked E are entries.
    for (int c = 0; c < out.cols; ++c) out.At(c, 0).enterSquare = !out.At(c, 0).hole;
    return true;
  }
  if (static_cast<int>(fl.size()) != out.rows) {
    error = "the flow grid has " + std::to_string(fl.size()) + " rows";
    return false;
  }
  for (int r = 0; r < out.rows; ++r) {
    if (static_cast<int>(fl[r].size()) != out.cols) {
      error = "flow row " + std::to_string(r) + " has " + std::to_string(fl[r].size()) + " cells";
      return false;
    }
    for (int c = 0; c < out.cols; ++c) {
      std::string t = fl[r][c];
      CellLayout& cell = out.At(c, r);
      size_t k = 0;
      // A token is an optional E, a direction, and an optional target as column and row: "Ev@4,7"
      // is an entry flowing down with a teleport to column 4, row 7. A lone E is refused.
      if (k < t.size() && t[k] == 'E') {
        cell.enterSquare = true;
        ++k;
      }
      if (k >= t.size()) {
        error = Where(c, r) + ": bad flow \"" + t + "\"";
        return false;
      }
      switch (t[k]) {
        case 'v':
        case '.':
          cell.direction = kDown;
          break;
        case '^':
          cell.direction = kUp;
          break;
        case '<':
          cell.direction = kLeft;
          break;
        case '>':
          cell.direction = kRight;
          break;
        default:
          error = Where(c, r) + ": bad flow \"" + t + "\"";
          return false;
      }
      ++k;
      if (k < t.size()) {
        int tc = -1, tr = -1;
        if (t[k] != '@' || std::sscanf(t.c_str() + k + 1, "%d,%d", &tc, &tr) != 2) {
          error = Where(c, r) + ": bad teleport \"" + t + "\"";
          return false;
        }
        cell.teleport = {tc, tr};
      }
    }
  }
  return true;
}

std::string Match3Core::ItemsText() const {
  std::string out;
  for (int r = 0; r < rows_; ++r) {
    for (int c = 0; c < cols_; ++c) {
      int sq = Index(c, r);
      std::string t;
      if (IsNone(sq)) {
        t = "#";
      } else if (const Item* it = ItemOn(sq)) {
        switch (it->type) {
          case ItemsTypes::MULTICOLOR:
            t = "*";
            break;
          case ItemsTypes::SPIRAL:
            t = "@";
            break;
          case ItemsTypes::INGREDIENT:
            t = "i";
            break;
          case ItemsTypes::INGREDIENT_ANIMAL:
            t = "&";
            break;
          default:
            // Colour 0 with a horizontal stripe gives "rH". A colour outside 0 to 5 is written as
            // '?'.
            t.assign(1, it->color >= 0 && it->color < 6 ? kColours[it->color] : '?');
            if (it->type == ItemsTypes::HORIZONTAL_STRIPED) t += 'H';
            if (it->type == ItemsTypes::VERTICAL_STRIPED) t += 'V';
            if (it->type == ItemsTypes::PACKAGE) t += 'P';
            if (it->type == ItemsTypes::MARMALADE) t += 'M';
            if (it->type == ItemsTypes::TimeBomb) t += 'T';
        }
      } else {
        t = ".";
      }
      if (c) out += ' ';
      out += t;
    }
    out += '\n';
  }
  return out;
}

std::string Match3Core::LayersText() const {
  std::string out;
  for (int r = 0; r < rows_; ++r) {
    for (int c = 0; c < cols_; ++c) {
      int sq = Index(c, r);
      std::string t;
      const auto& st = squares_[sq].layers;
      for (size_t i = 0; i < st.size();) {
        size_t j = i;
        const Layer& l = layers_[st[i]];
        // A layer is covered when its main square is another cell, as for the outlying parts of a
        // big block.
        bool covered = l.mainSquare != sq;
        // Equal neighbours in the stack become one counted part: jelly, jelly, wire gives "2j+w".
        // The first comparison matches the layer itself, so j moves at least one step and the
        // outer loop ends.
        while (j < st.size() && layers_[st[j]].type == l.type && (layers_[st[j]].mainSquare != sq) == covered)
          ++j;
        if (!t.empty()) t += '+';
        if (j - i > 1) t += std::to_string(j - i);
        t += LayerLetter(l.type, covered);
        i = j;
      }
      if (c) out += ' ';
      if (t.empty()) t = ".";
      out += t;
    }
    out += '\n';
  }
  return out;
}

}  // namespace Fernlace::Scripts::Core::Board
