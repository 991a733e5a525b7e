// The hero mode's pages, numbered from 0: the key of every page table.
#pragma once

namespace Qz {

enum class PageType : int {
  GAMEPAGE,
  STAGEPAGE,
  SELLPAGE,
  ALLHEROPAGE,
  HEROPAGE,
  SHOPPAGE,
  GAMEENDPAGE,
  GAMEENDPAGELOSE,
  SETTINGPAGE,
  GMSETTINGPAGE,
  ACHIVPAGE,
  LANGPAGE,
  ABOUTPAGE,
  LOTTERYPAGE,
  HOUSELEVELUPPAGE,
  HEROLEVELUP,
  HEROSTARUP,
  TOPNUMS,
  PAUSEPAGE,
  LOADINGPAGE,
  LOGOPAGE,
};

}  // namespace Qz
