/*
 * Matches Lua patterns by recursive backtracking and hands scripts positions, captures or a
 * rewritten string. Unless find can search for plain text, the entry functions and gmatch's
 * iterator try Match at successive start positions, then turn the captures left in the MatchState
 * into Lua values. Match walks the pattern and its helpers call it back for the rest, so a null
 * return unwinds to the last choice and the next one is tried. Prepare comes before any matching,
 * Reprepare before each try, and Flush after the last so that leftover steps are charged.
 */
#include "engine/script/LuaPatterns.h"

#include <cctype>
#include <cstddef>
#include <cstring>
#include <lua.hpp>

// The string library's matcher runs in C with no hook, so one call can backtrack for minutes. This
// is the same matcher, rule for rule, counting its steps. Lua errors here are long jumps: no frame
// below holds an object with a destructor.

namespace engine::script::detail {
namespace {

constexpr int kMaxCaptures = 32;  // as the string library
// Real capture lengths are zero or more, so negative values of len can mark the two special
// states.
constexpr ptrdiff_t kCapUnfinished = -1;
constexpr ptrdiff_t kCapPosition = -2;
constexpr int kMaxCalls = 200;  // the matcher's recursion depth
constexpr char kEsc = '%';
constexpr const char* kSpecials = "^$*+?.([%-";
// Steps are charged in batches; a matcher step weighs about as much as a VM instruction.
constexpr int64_t kChargeEvery = 1024;

// Shared by all the recursive calls of one try. Captures 0 to level - 1 are in use, in the order
// their parentheses opened, and they point into the subject, which must stay alive as long as the
// state.
struct MatchState {
  const char* srcInit;
  const char* srcEnd;
  const char* patEnd;
  lua_State* L;
  int matchdepth;
  int level;
  struct {
    const char* init;
    ptrdiff_t len;
  } capture[kMaxCaptures];
  int64_t steps;  // not yet charged
};

// The ctype functions need a value in the unsigned char range, and bracket ranges must order bytes
// above 127 after the ASCII ones; a plain char may be negative.
inline int U(char c) {
  return static_cast<unsigned char>(c);
}

inline void Step(MatchState* ms, int64_t n = 1) {
  ms->steps += n;
  if (ms->steps >= kChargeEvery) {
    int64_t due = ms->steps;
    // Cleared before charging because ChargeSteps may jump out and not return. A gmatch state
    // outlives that jump and would otherwise charge the same steps again.
    ms->steps = 0;
    ChargeSteps(ms->L, due);
  }
}

void Flush(MatchState* ms) {
  int64_t due = ms->steps;
  ms->steps = 0;
  if (due) ChargeSteps(ms->L, due);
}

void Prepare(MatchState* ms, lua_State* L, const char* s, size_t ls, const char* p, size_t lp) {
  ms->L = L;
  ms->matchdepth = kMaxCalls;
  ms->srcInit = s;
  ms->srcEnd = s + ls;
  ms->patEnd = p + lp;
  ms->level = 0;
  ms->steps = 0;
}

// Readies the state for another start position. The steps stay, so many short failed tries still
// add up to a charge, and the depth is set afresh for each try.
void Reprepare(MatchState* ms) {
  ms->level = 0;
  ms->matchdepth = kMaxCalls;
}

int CheckCapture(MatchState* ms, int l) {
  // The digit after the escape becomes a zero-based index: '1' gives 0, and '0' gives -1, which is
  // refused. A capture still open has no length yet, so it cannot be referred to either.
  l -= '1';
  if (l < 0 || l >= ms->level || ms->capture[l].len == kCapUnfinished)
    return luaL_error(ms->L, "invalid capture index %%%d", l + 1);
  return l;
}

// Searches from the newest capture down, so a ')' closes the innermost one still open. In "((a)b)"
// the first ')' closes capture 2 and the second closes capture 1.
int CaptureToClose(MatchState* ms) {
  int level = ms->level;
  for (level--; level >= 0; level--)
    if (ms->capture[level].len == kCapUnfinished) return level;
  return luaL_error(ms->L, "invalid pattern capture");
}

// Returns the position just after one single-character item, where a repetition mark may stand.
// The errors raised here do not return, so callers need no check.
const char* ClassEnd(MatchState* ms, const char* p) {
  switch (*p++) {
    case kEsc:
      if (p == ms->patEnd) luaL_error(ms->L, "malformed pattern (ends with '%%')");
      return p + 1;
    case '[':
      if (*p == '^') p++;
      // The body runs before the test, so a ']' right after '[' or '[^' is a member of the set:
      // "[]a]" holds ']' and 'a'. At the pattern's end the terminating zero is not ']', so the
      // loop comes round to the error.
      do {  // look for a ']'
        if (p == ms->patEnd) luaL_error(ms->L, "malformed pattern (missing ']')");
        if (*(p++) == kEsc && p < ms->patEnd) p++;  // skip escapes (e.g. '%]')
      } while (*p != ']');
      return p + 1;
    default:
      return p;
  }
}

bool MatchClass(int c, int cl) {
  bool res;
  switch (std::tolower(cl)) {
    case 'a':
      res = std::isalpha(c);
      break;
    case 'c':
      res = std::iscntrl(c);
      break;
    case 'd':
      res = std::isdigit(c);
      break;
    case 'g':
      res = std::isgraph(c);
      break;
    case 'l':
      res = std::islower(c);
      break;
    case 'p':
      res = std::ispunct(c);
      break;
    case 's':
      res = std::isspace(c);
      break;
    case 'u':
      res = std::isupper(c);
      break;
    case 'w':
      res = std::isalnum(c);
      break;
    case 'x':
      res = std::isxdigit(c);
      break;
    default:
      // Anything that is not a class letter stands for itself, as in '%.', and returns before the
      // negation below.
      return cl == c;
  }
  // An upper-case letter is the complement of its class: '%D' accepts whatever '%d' refuses.
  if (std::isupper(cl)) res = !res;
  return res;
}

// p at the '[', ec at the closing ']'.
bool MatchBracketClass(MatchState* ms, int c, const char* p, const char* ec) {
  bool sig = true;
  if (*(p + 1) == '^') {
    sig = false;
    p++;
  }
  while (++p < ec) {
    Step(ms);
    if (*p == kEsc) {
      p++;
      if (MatchClass(c, U(*p))) return sig;
    } else if (*(p + 1) == '-' && (p + 2 < ec)) {
      // For "[0-9]" p moves from '0' to '9', and the low end is read back at p - 2. In "[a-]"
      // nothing lies between the '-' and the closing bracket, so it is not a range and both
      // characters are matched literally.
      p += 2;
      if (U(*(p - 2)) <= c && c <= U(*p)) return sig;
    } else if (U(*p) == c) {
      return sig;
    }
  }
  return !sig;
}

bool SingleMatch(MatchState* ms, const char* s, const char* p, const char* ep) {
  // At the subject's end no item matches, not even '.', which also stops the loops in MaxExpand
  // and MinExpand.
  if (s >= ms->srcEnd) return false;
  int c = U(*s);
  switch (*p) {
    case '.':
      return true;
    case kEsc:
      return MatchClass(c, U(*(p + 1)));
    case '[':
      return MatchBracketClass(ms, c, p, ep - 1);
    default:
      return U(*p) == c;
  }
}

const char* Match(MatchState* ms, const char* s, const char* p);

// p is at the two delimiters. With "()" on "(a(b)c)d" the count goes 1, 2, 1, 0 and the result
// points at 'd'.
const char* MatchBalance(MatchState* ms, const char* s, const char* p) {
  if (p >= ms->patEnd - 1) luaL_error(ms->L, "malformed pattern (missing arguments to '%%b')");
  if (*s != *p) return nullptr;
  int b = *p;
  int e = *(p + 1);
  int cont = 1;
  while (++s < ms->srcEnd) {
    Step(ms);
    // The closing delimiter is tested first, so when both delimiters are the same character the
    // second one ends the match instead of nesting.
    if (*s == e) {
      if (--cont == 0) return s + 1;
    } else if (*s == b) {
      cont++;
    }
  }
  return nullptr;
}

// For "a*ab" on "aaab" the run is 3 long; "ab" fails after 3, then matches after 2. Each retry is
// charged, since nested repeats multiply them.
const char* MaxExpand(MatchState* ms, const char* s, const char* p, const char* ep) {
  ptrdiff_t i = 0;
  while (SingleMatch(ms, s + i, p, ep)) {
    Step(ms);
    i++;
  }
  // Tries the longest run first, then shorter ones.
  while (i >= 0) {
    Step(ms);
    const char* res = Match(ms, s + i, ep + 1);
    if (res) return res;
    i--;
  }
  return nullptr;
}

// Tries the rest of the pattern before taking another character, so the shortest run wins. It
// loops rather than recurses, so a long run uses no extra depth.
const char* MinExpand(MatchState* ms, const char* s, const char* p, const char* ep) {
  for (;;) {
    Step(ms);
    const char* res = Match(ms, s, ep + 1);
    if (res) return res;
    if (SingleMatch(ms, s, p, ep))
      s++;
    else
      return nullptr;
  }
}

// The capture is recorded before the rest is matched, because a later ')' or back reference looks
// it up. On failure it is removed, so the caller's next choice sees the captures as they were.
const char* StartCapture(MatchState* ms, const char* s, const char* p, ptrdiff_t what) {
  int level = ms->level;
  if (level >= kMaxCaptures) luaL_error(ms->L, "too many captures");
  ms->capture[level].init = s;
  ms->capture[level].len = what;
  ms->level = level + 1;
  const char* res = Match(ms, s, p);
  if (!res) ms->level--;  // undo the capture
  return res;
}

const char* EndCapture(MatchState* ms, const char* s, const char* p) {
  int l = CaptureToClose(ms);
  ms->capture[l].len = s - ms->capture[l].init;
  const char* res = Match(ms, s, p);
  // Opens the capture again, so that another choice further up can close it at a different place.
  if (!res) ms->capture[l].len = kCapUnfinished;
  return res;
}

const char* MatchCapture(MatchState* ms, const char* s, int l) {
  l = CheckCapture(ms, l);
  size_t len = static_cast<size_t>(ms->capture[l].len);
  Step(ms, static_cast<int64_t>(len / 64));
  // The length is checked first, so the comparison stays inside the subject.
  if (static_cast<size_t>(ms->srcEnd - s) >= len && std::memcmp(ms->capture[l].init, s, len) == 0)
    return s + len;
  return nullptr;
}

// Returns the end of the match, or null. Simple items go back to init instead of recursing, so
// only nested calls use up depth: 200 may be open at once and the next raises the error.
const char* Match(MatchState* ms, const char* s, const char* p) {
  if (ms->matchdepth-- == 0) luaL_error(ms->L, "pattern too complex");
init:
  Step(ms);
  if (p != ms->patEnd) {
    switch (*p) {
      case '(':
        if (*(p + 1) == ')')
          s = StartCapture(ms, s, p + 2, kCapPosition);
        else
          s = StartCapture(ms, s, p + 1, kCapUnfinished);
        break;
      case ')':
        s = EndCapture(ms, s, p + 1);
        break;
      case '$':
        if ((p + 1) != ms->patEnd) goto dflt;  // a '$' inside the pattern is an ordinary character
        s = (s == ms->srcEnd) ? s : nullptr;
        break;
      case kEsc:
        switch (*(p + 1)) {
          case 'b':
            s = MatchBalance(ms, s, p + 2);
            if (s) {
              // Skips the escape, the 'b' and both delimiters.
              p += 4;
              goto init;
            }
            break;
          case 'f': {
            p += 2;
            if (*p != '[') luaL_error(ms->L, "missing '[' after '%%f' in pattern");
            const char* ep = ClassEnd(ms, p);
            // The subject counts as having a zero before its start and, through the string's
            // terminator, one after its end. So "%f[%a]" matches at the very start of "ab", and
            // "%f[%A]" at its end.
            char previous = (s == ms->srcInit) ? '\0' : *(s - 1);
            if (!MatchBracketClass(ms, U(previous), p, ep - 1) && MatchBracketClass(ms, U(*s), p, ep - 1)) {
              p = ep;
              goto init;
            }
            s = nullptr;
            break;
          }
          case '0':
          case '1':
          case '2':
          case '3':
          case '4':
          case '5':
          case '6':
          case '7':
          case '8':
          case '9':
            s = MatchCapture(ms, s, U(*(p + 1)));
            if (s) {
              p += 2;
              goto init;
            }
            break;
          default:
            goto dflt;
        }
        break;
      default:
      dflt : {
        const char* ep = ClassEnd(ms, p);
        if (!SingleMatch(ms, s, p, ep)) {
          // The item failed here, but these marks allow zero repeats, so matching goes on after
          // the mark. With '+' or no mark the try fails.
          if (*ep == '*' || *ep == '?' || *ep == '-') {  // accepts an empty match
            p = ep + 1;
            goto init;
          }
          s = nullptr;
        } else {
          switch (*ep) {
            case '?': {
              // Taking the character is tried first; only if the rest then fails is the item
              // skipped.
              const char* res = Match(ms, s + 1, ep + 1);
              if (res) {
                s = res;
              } else {
                p = ep + 1;
                goto init;
              }
              break;
            }
            case '+':
              // One character has already matched, so the run is counted from the next one and may
              // be empty.
              s = MaxExpand(ms, s + 1, p, ep);
              break;
            case '*':
              s = MaxExpand(ms, s, p, ep);
              break;
            case '-':
              s = MinExpand(ms, s, p, ep);
              break;
            default:
              s++;
              p = ep;
              goto init;
          }
        }
        break;
      }
    }
  }
  // Gives the depth back on ordinary returns. An error jumps past this, which is why Reprepare
  // sets the depth again.
  ms->matchdepth++;
  return s;
}

// The length of capture i (or of the whole match for i 0 without captures) and its start; a
// position capture pushes its integer and answers kCapPosition.
ptrdiff_t GetOneCapture(MatchState* ms, int i, const char* s, const char* e, const char** cap) {
  if (i >= ms->level) {
    if (i != 0) luaL_error(ms->L, "invalid capture index %%%d", i + 1);
    *cap = s;
    return e - s;
  }
  ptrdiff_t capl = ms->capture[i].len;
  *cap = ms->capture[i].init;
  // Nothing in Match demands that a '(' be closed: "(a" matches an 'a', and the mistake only shows
  // when the capture is read.
  if (capl == kCapUnfinished)
    luaL_error(ms->L, "unfinished capture");
  else if (capl == kCapPosition)
    lua_pushinteger(ms->L, (ms->capture[i].init - ms->srcInit) + 1);
  return capl;
}

void PushOneCapture(MatchState* ms, int i, const char* s, const char* e) {
  const char* cap;
  ptrdiff_t l = GetOneCapture(ms, i, s, e, &cap);
  if (l != kCapPosition) lua_pushlstring(ms->L, cap, static_cast<size_t>(l));
}

int PushCaptures(MatchState* ms, const char* s, const char* e) {
  // Without captures the whole match is the single result. Find passes null for s because it has
  // already pushed the positions, so it gets only real captures.
  int nlevels = (ms->level == 0 && s) ? 1 : ms->level;
  luaL_checkstack(ms->L, nlevels, "too many captures");
  for (int i = 0; i < nlevels; i++) PushOneCapture(ms, i, s, e);
  return nlevels;
}

// strpbrk stops at a zero, so the pattern is searched piece by piece. For "a\0." the second piece
// starts at 2 and the '.' is found there.
bool NoSpecials(const char* p, size_t l) {
  size_t upto = 0;
  do {
    if (std::strpbrk(p + upto, kSpecials)) return false;
    upto += std::strlen(p + upto) + 1;  // over a zero in the pattern
  } while (upto <= l);
  return true;
}

const char* MemFind(MatchState* ms, const char* s1, size_t l1, const char* s2, size_t l2) {
  if (l2 == 0) return s1;
  if (l2 > l1) return nullptr;
  const char* init;
  l2--;  // the first character is found with memchr
  // l1 now counts the possible start positions: 5 characters searched for 2 leave 4. memchr stays
  // within them, so memcmp cannot run past the end.
  l1 = l1 - l2;
  while (l1 > 0 && (init = static_cast<const char*>(std::memchr(s1, *s2, l1))) != nullptr) {
    Step(ms, 1 + static_cast<int64_t>(l2 / 64));
    init++;
    if (std::memcmp(init, s2 + 1, l2) == 0) return init - 1;
    l1 -= static_cast<size_t>(init - s1);
    s1 = init;
  }
  return nullptr;
}

size_t PosRelatI(lua_Integer pos, size_t len) {
  if (pos > 0) return static_cast<size_t>(pos);
  if (pos == 0) return 1;
  if (pos < -static_cast<lua_Integer>(len)) return 1;
  // The unsigned sum wraps to the right answer: with length 5, -2 gives 4. A positive position
  // past the end is returned as it is, so callers must check it.
  return len + static_cast<size_t>(pos) + 1;
}

int FindAux(lua_State* L, MatchState* ms, bool find) {
  size_t ls, lp;
  const char* s = luaL_checklstring(L, 1, &ls);
  const char* p = luaL_checklstring(L, 2, &lp);
  size_t init = PosRelatI(luaL_optinteger(L, 3, 1), ls) - 1;
  // MemFind charges steps too, so the state must be ready before either branch.
  Prepare(ms, L, s, ls, p, lp);
  // Starting exactly at the end is allowed, since an empty pattern matches there: find("abc", "",
  // 4) gives 4 and 3.
  if (init > ls) {
    luaL_pushfail(L);
    return 1;
  }
  if (find && (lua_toboolean(L, 4) || NoSpecials(p, lp))) {
    const char* s2 = MemFind(ms, s + init, ls - init, p, lp);
    if (s2) {
      lua_pushinteger(L, (s2 - s) + 1);
      lua_pushinteger(L, static_cast<lua_Integer>((s2 - s) + lp));
      return 2;
    }
  } else {
    const char* s1 = s + init;
    bool anchor = (*p == '^');
    if (anchor) {
      p++;
      lp--;
    }
    Prepare(ms, L, s, ls, p, lp);
    // The end of the subject is a start position too, so "abc" gets up to 4 tries; an anchored
    // pattern gets one.
    do {
      Reprepare(ms);
      if (const char* res = Match(ms, s1, p)) {
        if (find) {
          lua_pushinteger(L, (s1 - s) + 1);
          // res is one past the match counting from zero, which is the last matched character
          // counting from one.
          lua_pushinteger(L, res - s);
          return PushCaptures(ms, nullptr, nullptr) + 2;
        }
        return PushCaptures(ms, s1, res);
      }
    } while (s1++ < ms->srcEnd && !anchor);
  }
  luaL_pushfail(L);
  return 1;
}

int Find(lua_State* L) {
  MatchState ms;
  int n = FindAux(L, &ms, true);
  Flush(&ms);
  return n;
}

int MatchFn(lua_State* L) {
  MatchState ms;
  int n = FindAux(L, &ms, false);
  Flush(&ms);
  return n;
}

// Lives in a userdata, whose memory Lua frees without running a destructor, so it must hold only
// plain data.
struct GMatchState {
  const char* src;
  const char* p;
  const char* lastmatch;
  MatchState ms;
};

int GMatchAux(lua_State* L) {
  auto* gm = static_cast<GMatchState*>(lua_touserdata(L, lua_upvalueindex(3)));
  // The iterator may be called from another coroutine than the one that made it; results and
  // errors belong to the caller's state.
  gm->ms.L = L;
  for (const char* src = gm->src; src <= gm->ms.srcEnd; src++) {
    Reprepare(&gm->ms);
    const char* e = Match(&gm->ms, src, gm->p);
    // An empty match where the last match ended is passed over: "%w*" on "abc" yields "abc" once
    // and no empty string after it.
    if (e && e != gm->lastmatch) {
      gm->src = gm->lastmatch = e;
      int n = PushCaptures(&gm->ms, src, e);
      Flush(&gm->ms);
      return n;
    }
  }
  Flush(&gm->ms);
  return 0;
}

int GMatch(lua_State* L) {
  size_t ls, lp;
  const char* s = luaL_checklstring(L, 1, &ls);
  const char* p = luaL_checklstring(L, 2, &lp);
  size_t init = PosRelatI(luaL_optinteger(L, 3, 1), ls) - 1;
  // With the userdata pushed next, the closure's upvalues are subject, pattern and state, in that
  // order. The first two keep alive the strings that the state points into.
  lua_settop(L, 2);  // the closure keeps both texts
  auto* gm = static_cast<GMatchState*>(lua_newuserdatauv(L, sizeof(GMatchState), 0));
  if (init > ls) init = ls + 1;  // starts after the end
  Prepare(&gm->ms, L, s, ls, p, lp);
  gm->src = s + init;
  // No anchor is stripped here, so a leading '^' is matched as an ordinary character.
  gm->p = p;
  gm->lastmatch = nullptr;
  lua_pushcclosure(L, GMatchAux, 3);
  return 1;
}

void AddS(MatchState* ms, luaL_Buffer* b, const char* s, const char* e) {
  size_t l;
  lua_State* L = ms->L;
  // A number given as the replacement is converted to a string in its stack slot.
  const char* news = lua_tolstring(L, 3, &l);
  const char* p;
  while ((p = static_cast<const char*>(std::memchr(news, kEsc, l))) != nullptr) {
    luaL_addlstring(b, news, static_cast<size_t>(p - news));
    p++;
    if (*p == kEsc) {
      luaL_addchar(b, *p);
    } else if (*p == '0') {
      luaL_addlstring(b, s, static_cast<size_t>(e - s));
    } else if (std::isdigit(U(*p))) {
      const char* cap;
      ptrdiff_t resl = GetOneCapture(ms, *p - '1', s, e, &cap);
      if (resl == kCapPosition)
        luaL_addvalue(b);
      else
        luaL_addlstring(b, cap, static_cast<size_t>(resl));
    } else {
      luaL_error(L, "invalid use of '%c' in replacement string", kEsc);
    }
    l -= static_cast<size_t>(p + 1 - news);
    news = p + 1;
  }
  luaL_addlstring(b, news, l);
}

// Adds the replacement of one match; false when the match is kept as it was.
bool AddValue(MatchState* ms, luaL_Buffer* b, const char* s, const char* e, int tr) {
  lua_State* L = ms->L;
  switch (tr) {
    case LUA_TFUNCTION: {
      lua_pushvalue(L, 3);
      int n = PushCaptures(ms, s, e);
      // A plain call without a continuation, so the replacement function cannot yield.
      lua_call(L, n, 1);
      break;
    }
    case LUA_TTABLE:
      PushOneCapture(ms, 0, s, e);
      lua_gettable(L, 3);
      break;
    default:
      AddS(ms, b, s, e);
      return true;
  }
  if (!lua_toboolean(L, -1)) {
    lua_pop(L, 1);
    luaL_addlstring(b, s, static_cast<size_t>(e - s));
    return false;
  }
  if (!lua_isstring(L, -1)) luaL_error(L, "invalid replacement value (a %s)", luaL_typename(L, -1));
  luaL_addvalue(b);
  return true;
}

int GSubAux(lua_State* L, MatchState* ms) {
  size_t srcl, lp;
  const char* src = luaL_checklstring(L, 1, &srcl);
  const char* p = luaL_checklstring(L, 2, &lp);
  const char* lastmatch = nullptr;
  int tr = lua_type(L, 3);
  // By default the limit is one more than the length, the most matches there can be: an empty
  // pattern matches "abc" 4 times. Zero or less replaces nothing.
  lua_Integer maxS = luaL_optinteger(L, 4, static_cast<lua_Integer>(srcl) + 1);
  bool anchor = (*p == '^');
  lua_Integer n = 0;
  bool changed = false;
  luaL_argexpected(L, tr == LUA_TNUMBER || tr == LUA_TSTRING || tr == LUA_TFUNCTION || tr == LUA_TTABLE, 3,
                   "string/function/table");
  luaL_Buffer b;
  luaL_buffinit(L, &b);
  if (anchor) {
    p++;
    lp--;
  }
  Prepare(ms, L, src, srcl, p, lp);
  while (n < maxS) {
    Reprepare(ms);
    const char* e = Match(ms, src, p);
    if (e && e != lastmatch) {
      n++;
      // AddValue must stand first: the other way round, the || would skip it once something had
      // changed, and the replacement would be lost.
      changed = AddValue(ms, &b, src, e, tr) || changed;
      src = lastmatch = e;
    } else if (src < ms->srcEnd) {
      // No new match starts here, so one character is copied and the search moves on. This also
      // gets past an empty match.
      luaL_addchar(&b, *src++);
    } else {
      break;
    }
    if (anchor) break;
  }
  if (!changed) {
    // When each match was kept as it was, the original string is returned and the buffer is left
    // unused.
    lua_pushvalue(L, 1);
  } else {
    // Copies what follows the last position tried, which remains when the limit or an anchor ended
    // the loop early.
    luaL_addlstring(&b, src, static_cast<size_t>(ms->srcEnd - src));
    luaL_pushresult(&b);
  }
  lua_pushinteger(L, n);
  return 2;
}

int GSub(lua_State* L) {
  MatchState ms;
  ms.L = L;
  ms.steps = 0;
  int n = GSubAux(L, &ms);
  Flush(&ms);
  return n;
}

}  // namespace

void OpenPatterns(lua_State* L) {
  static const luaL_Reg fns[] = {
      {"find", Find}, {"match", MatchFn}, {"gmatch", GMatch}, {"gsub", GSub}, {nullptr, nullptr},
  };
  // Writes into the existing table, which string methods such as s:find also look up, so they use
  // these functions too. The table stays on the stack for the caller to pop.
  luaL_setfuncs(L, fns, 0);
}

}  // namespace engine::script::detail
