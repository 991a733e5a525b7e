/*
 * Holds the caption table and keeps the labels that show captions in the current language. A label
 * starts out with a key as its text; Adopt looks the key up and remembers label and caption
 * together in canvas_ or ui_, and Show later rewrites the remembered labels from their captions.
 * The pairing has to be remembered because the first write replaces the key, after which the
 * label's text no longer tells which caption it is. Rows and Find work on constant data shared by
 * the whole program, while the adopted labels, the language shown and the font belong to the
 * current App's Board.
 */
#include "config/texts/Captions.h"

#include <algorithm>
#include <unordered_map>

#include "config/LangInfo.h"
#include "config/texts/TextManager.h"
#include "engine/core/App.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/ui/GComponent.h"
#include "engine/ui/Widgets.h"

namespace Qz {

// The rows live in a static array, so the span and pointers into it stay good for the rest of the
// run. A row has its texts in one of two places: with number 0 it needs all six strings in the
// order below, since TextOf builds a std::string straight from the pointer; with a LangInfo number
// the six stay null and are not read. Keys match byte for byte, so case, spaces and line breaks
// count: "back" is a key and "BACK" is not. A closing true sets byCode, which makes Adopt pass the
// key over.
std::span<const Caption> Captions::Rows() {
  // By LangType: Chinese, English, Traditional Chinese, Japanese, Russian, Spanish.
  static const Caption kCaptions[] = {
      // Page titles.
      {"my house", 0, {"我的小屋", "MY HOUSE", "我的小屋", "マイハウス", "МОЙ ДОМ", "MI CASA"}},
      {"stages", 0, {"选择关卡", "STAGES", "選擇關卡", "ステージ", "ЭТАПЫ", "NIVELES"}},
      {"heroes", 0, {"英雄", "HEROES", "英雄", "ヒーロー", "ГЕРОИ", "HÉROES"}},
      {"hero", 0, {"英雄详情", "HERO", "英雄詳情", "ヒーロー詳細", "ГЕРОЙ", "HÉROE"}},
      {"settings", 0, {"设置", "SETTINGS", "設定", "設定", "НАСТРОЙКИ", "AJUSTES"}},
      {"game master",
       0,
       {"调试", "GAME MASTER", "調試", "ゲームマスター", "МАСТЕР ИГРЫ", "MAESTRO DEL JUEGO"}},
      {"achievements", 0, {"成就", "ACHIEVEMENTS", "成就", "実績", "ДОСТИЖЕНИЯ", "LOGROS"}},
      {"language", 0, {"语言", "LANGUAGE", "語言", "言語", "ЯЗЫК", "IDIOMA"}},
      {"about", 0, {"关于", "ABOUT", "關於", "このゲームについて", "ОБ ИГРЕ", "ACERCA DE"}},
      {"house level",
       0,
       {"小屋升级", "HOUSE LEVEL", "小屋升級", "ハウスレベル", "УРОВЕНЬ ДОМА", "NIVEL DE CASA"}},
      {"level up", 51, {}},
      {"star up", 52, {}},
      {"loading", 0, {"加载中", "LOADING", "載入中", "読み込み中", "ЗАГРУЗКА", "CARGANDO"}},
      {"welcome", 0, {"欢迎", "WELCOME", "歡迎", "ようこそ", "ДОБРО ПОЖАЛОВАТЬ", "BIENVENIDO"}},
      {"stage failed",
       0,
       {"挑战失败", "STAGE FAILED", "挑戰失敗", "ステージ失敗", "ЭТАП ПРОВАЛЕН", "NIVEL FALLIDO"}},
      {"paused", 0, {"暂停", "PAUSED", "暫停", "一時停止", "ПАУЗА", "PAUSA"}},
      {"stage clear", 0, {"过关", "STAGE CLEAR", "過關", "ステージクリア", "ЭТАП ПРОЙДЕН", "NIVEL SUPERADO"}},
      {"try again", 99, {}},
      // Buttons and captions.
      {"back", 0, {"返回", "BACK", "返回", "戻る", "НАЗАД", "ATRÁS"}},
      {"battle", 0, {"战斗", "BATTLE", "戰鬥", "バトル", "БИТВА", "BATALLA"}},
      {"set", 0, {"设置", "SET", "設定", "設定", "МЕНЮ", "MENÚ"}},  // the hub's short settings button
      {"shop", 0, {"商店", "SHOP", "商店", "ショップ", "МАГАЗИН", "TIENDA"}},
      {"award", 0, {"奖励", "AWARD", "獎勵", "ボーナス", "НАГРАДА", "PREMIO"}},
      {"play", 0, {"出发", "PLAY", "出發", "プレイ", "ИГРАТЬ", "JUGAR"}},
      {"start", 10, {}},
      {"detail", 0, {"详情", "DETAIL", "詳情", "詳細", "ПОДРОБНЕЕ", "DETALLE"}},
      {"watch", 0, {"观看", "WATCH", "觀看", "見る", "СМОТРЕТЬ", "VER"}},
      {"music", 0, {"音乐", "MUSIC", "音樂", "音楽", "МУЗЫКА", "MÚSICA"}},
      {"sound", 0, {"音效", "SOUND", "音效", "効果音", "ЗВУК", "SONIDO"}},
      {"one hand", 0, {"单手", "ONE HAND", "單手", "片手", "ОДНОЙ РУКОЙ", "UNA MANO"}},
      {"two hands", 0, {"双手", "TWO HANDS", "雙手", "両手", "ДВУМЯ РУКАМИ", "DOS MANOS"}},
      {"recover", 0, {"恢复", "RECOVER", "恢復", "復元", "ВОССТАНОВИТЬ", "RECUPERAR"}},
      {"skill", 0, {"技能", "SKILL", "技能", "スキル", "НАВЫК", "HABILIDAD"}},
      {"skill time",
       0,
       {"技能时间", "SKILL TIME", "技能時間", "スキル時間", "ВРЕМЯ НАВЫКА", "TIEMPO DE HABILIDAD"}},
      {"defence", 0, {"防御", "DEFENCE", "防禦", "防御", "ЗАЩИТА", "DEFENSA"}},
      {"100 coins: free",
       0,
       {"100金币：免费", "100 COINS: FREE", "100金幣：免費", "100コイン：無料", "100 МОНЕТ: БЕСПЛАТНО",
        "100 MONEDAS: GRATIS"}},
      {"360 coins: 30 diamonds",
       0,
       {"360金币：30钻石", "360 COINS: 30 DIAMONDS", "360金幣：30鑽石", "360コイン：ダイヤ30個",
        "360 МОНЕТ: 30 АЛМАЗОВ", "360 MONEDAS: 30 DIAMANTES"}},
      {"900 coins: 60 diamonds",
       0,
       {"900金币：60钻石", "900 COINS: 60 DIAMONDS", "900金幣：60鑽石", "900コイン：ダイヤ60個",
        "900 МОНЕТ: 60 АЛМАЗОВ", "900 MONEDAS: 60 DIAMANTES"}},
      {"Press again to quit",
       0,
       {"再按一次退出", "PRESS AGAIN TO QUIT", "再按一次退出", "もう一度押すと終了",
        "НАЖМИТЕ ЕЩЁ РАЗ ДЛЯ ВЫХОДА", "PULSA OTRA VEZ PARA SALIR"}},
      {"Each fruit pattern you clear counts toward the goal above.",
       0,
       {"每消除一组水果图案，都会计入上方的目标。",
        "EACH FRUIT PATTERN YOU CLEAR COUNTS TOWARD THE GOAL ABOVE.",
        "每消除一組水果圖案，都會計入上方的目標。", "フルーツの模様を消すたびに上の目標に数えられます。",
        "КАЖДЫЙ УБРАННЫЙ УЗОР ИЗ ФРУКТОВ ИДЁТ В ЗАЧЁТ ЦЕЛИ ВВЕРХУ.",
        "CADA PATRÓN DE FRUTA QUE LIMPIES CUENTA PARA LA META DE ARRIBA."}},
      // The achievements and about pages: what the game is, plainly.
      {"no achievements yet",
       0,
       {"暂时还没有成就", "THERE ARE NO ACHIEVEMENTS YET", "暫時還沒有成就", "実績はまだありません",
        "ДОСТИЖЕНИЙ ПОКА НЕТ", "AÚN NO HAY LOGROS"}},
      {"version 1.0.0",
       0,
       {"版本 1.0.0", "VERSION 1.0.0", "版本 1.0.0", "バージョン 1.0.0", "ВЕРСИЯ 1.0.0", "VERSIÓN 1.0.0"}},
      {"how to play",
       0,
       {"单手：拖动摇杆移动，\n按住时英雄自动射击。\n双手：拖动摇杆移动，\n用射击按钮开火。",
        "ONE HAND: DRAG THE STICK TO MOVE;\nTHE HERO FIRES WHILE YOU HOLD IT.\nTWO HANDS: DRAG THE STICK TO "
        "MOVE;\nTHE FIRE BUTTONS SHOOT.",
        "單手：拖動搖桿移動，\n按住時英雄自動射擊。\n雙手：拖動搖桿移動，\n用射擊按鈕開火。",
        "片手：スティックをドラッグで移動、\n押している間ヒーローが撃ちます。\n両手：スティックで移動、\n発射"
        "ボタンで撃ちます。",
        "ОДНОЙ РУКОЙ: ТЯНИТЕ СТИК;\nПОКА ДЕРЖИТЕ, ГЕРОЙ СТРЕЛЯЕТ.\nДВУМЯ РУКАМИ: СТИК ДВИГАЕТ,\nКНОПКИ ОГНЯ "
        "СТРЕЛЯЮТ.",
        "UNA MANO: ARRASTRA EL STICK;\nEL HÉROE DISPARA MIENTRAS LO TOCAS.\nDOS MANOS: EL STICK MUEVE,\nLOS "
        "BOTONES DE FUEGO DISPARAN."}},
      // The game master page.
      {"left", 0, {"左", "LEFT", "左", "左", "ЛЕВО", "IZQUIERDA"}},
      {"right", 0, {"右", "RIGHT", "右", "右", "ПРАВО", "DERECHA"}},
      {"up", 0, {"上", "UP", "上", "上", "ВВЕРХ", "ARRIBA"}},
      {"offset x", 0, {"偏移X", "OFFSET X", "偏移X", "オフセットX", "СМЕЩЕНИЕ X", "DESPLAZAMIENTO X"}},
      {"offset y", 0, {"偏移Y", "OFFSET Y", "偏移Y", "オフセットY", "СМЕЩЕНИЕ Y", "DESPLAZAMIENTO Y"}},
      {"save zones",
       0,
       {"保存区域", "SAVE ZONES", "保存區域", "ゾーンを保存", "СОХРАНИТЬ ЗОНЫ", "GUARDAR ZONAS"}},
      {"coins", 0, {"金币", "COINS", "金幣", "コイン", "МОНЕТЫ", "MONEDAS"}},
      {"save coins",
       0,
       {"保存金币", "SAVE COINS", "保存金幣", "コインを保存", "СОХРАНИТЬ МОНЕТЫ", "GUARDAR MONEDAS"}},
      {"speed", 56, {}},
      {"health", 55, {}},
      {"damage", 0, {"伤害", "DAMAGE", "傷害", "ダメージ", "УРОН", "DAÑO"}},
      {"interval", 0, {"间隔", "INTERVAL", "間隔", "間隔", "ИНТЕРВАЛ", "INTERVALO"}},
      {"distance", 0, {"距离", "DISTANCE", "距離", "距離", "ДИСТАНЦИЯ", "DISTANCIA"}},
      {"save hero, resume",
       0,
       {"保存英雄并继续", "SAVE HERO, RESUME", "保存英雄並繼續", "保存して再開", "СОХРАНИТЬ И ПРОДОЛЖИТЬ",
        "GUARDAR Y SEGUIR"}},
      // The pause page, its confirmations and the continue offer.
      {"resume", 57, {}},
      {"restart", 58, {}},
      {"quit", 59, {}},
      {"Start this stage again?", 60, {}},
      {"Leave the battle?", 61, {}},
      {"Give up this run?",
       0,
       {"放弃这一局？", "GIVE UP THIS RUN?", "放棄這一局？", "このプレイをあきらめますか？", "СДАТЬСЯ?",
        "¿ABANDONAR LA PARTIDA?"}},
      {"give up", 0, {"放弃", "GIVE UP", "放棄", "あきらめる", "СДАТЬСЯ", "ABANDONAR"}},
      {"play on", 0, {"继续", "PLAY ON", "繼續", "続ける", "ИГРАТЬ ДАЛЬШЕ", "SEGUIR"}},
      {"leave", 0, {"离开", "LEAVE", "離開", "出る", "ВЫЙТИ", "SALIR"}},
      {"stay", 0, {"留下", "STAY", "留下", "残る", "ОСТАТЬСЯ", "QUEDARSE"}},
      {"Continue?", 0, {"继续？", "CONTINUE?", "繼續？", "続けますか？", "ПРОДОЛЖИТЬ?", "¿CONTINUAR?"}},
      {"watch a video",
       0,
       {"观看视频", "WATCH A VIDEO", "觀看視頻", "動画を見る", "СМОТРЕТЬ ВИДЕО", "VER UN VÍDEO"}},
      {"use", 0, {"使用", "USE", "使用", "使う", "ИСПОЛЬЗОВАТЬ", "USAR"}},
      {"none", 0, {"无", "NONE", "無", "なし", "НЕТ", "NINGUNO"}},
      {"buy", 46, {}},
      {"close", 0, {"关闭", "CLOSE", "關閉", "閉じる", "ЗАКРЫТЬ", "CERRAR"}},
      // The result page.
      {"bottles of juice",
       0,
       {"瓶果汁", "BOTTLES OF JUICE", "瓶果汁", "本のジュース", "БУТЫЛОК СОКА", "BOTELLAS DE ZUMO"}},
      {"collected", 0, {"收集", "COLLECTED", "收集", "収集", "СОБРАНО", "RECOGIDAS"}},
      {"bonus", 0, {"奖励", "BONUS", "獎勵", "ボーナス", "БОНУС", "BONO"}},
      {"again", 0, {"再来", "AGAIN", "再來", "もう一度", "ЕЩЁ", "OTRA VEZ"}},
      {"next", 0, {"下一关", "NEXT", "下一關", "次へ", "ДАЛЕЕ", "SIGUIENTE"}},
      {"double", 0, {"双倍", "DOUBLE", "雙倍", "ダブル", "УДВОИТЬ", "DOBLE"}},
      {"take", 0, {"领取", "TAKE", "領取", "受け取る", "ВЗЯТЬ", "TOMAR"}},
      // Written by the pages (keys as the pages have always written them, in Chinese or English).
      {"You collect {0} bottles of juice.",
       0,
       {"你收集了{0}瓶果汁。", "You collect {0} bottles of juice.", "你收集了{0}瓶果汁。",
        "ジュースを{0}本集めました。", "Вы собрали бутылок сока: {0}.", "Has recogido {0} botellas de zumo."},
       true},
      // The first battles' hints (the tutorial writes the English texts).
      {"Drag to move \nPress to shoot",
       0,
       {"拖动移动\n按住射击", "Drag to move \nPress to shoot", "拖動移動\n按住射擊",
        "ドラッグで移動\n押して発射", "Тяните, чтобы двигаться\nЖмите, чтобы стрелять",
        "Arrastra para moverte\nPulsa para disparar"},
       true},
      {"Drag to jump",
       0,
       {"拖动跳跃", "Drag to jump", "拖動跳躍", "ドラッグでジャンプ", "Тяните, чтобы прыгнуть",
        "Arrastra para saltar"},
       true},
      {"Try to break 10 pineapples",
       0,
       {"试着打碎10个菠萝", "Try to break 10 pineapples", "試著打碎10個鳳梨", "パイナップルを10個壊そう",
        "Попробуйте разбить 10 ананасов", "Intenta romper 10 piñas"},
       true},
      {"Blast <color=#ff2727>{0}</color> fruits to win.",
       0,
       {"击破<color=#ff2727>{0}</color>个水果获胜。", "Blast <color=#ff2727>{0}</color> fruits to win.",
        "擊破<color=#ff2727>{0}</color>個水果獲勝。", "フルーツを<color=#ff2727>{0}</color>個壊して勝利！",
        "Разбейте <color=#ff2727>{0}</color> фруктов для победы.",
        "Rompe <color=#ff2727>{0}</color> frutas para ganar."},
       true},
      {"Blast <color=#ff2727>those</color> fruits to win.",
       0,
       {"击破<color=#ff2727>这些</color>水果获胜。", "Blast <color=#ff2727>those</color> fruits to win.",
        "擊破<color=#ff2727>這些</color>水果獲勝。", "<color=#ff2727>これらの</color>フルーツを壊して勝利！",
        "Разбейте <color=#ff2727>эти</color> фрукты для победы.",
        "Rompe <color=#ff2727>esas</color> frutas para ganar."},
       true},
      {"Survive for <color=#ff2727>{0}</color> seconds to win.",
       0,
       {"坚持<color=#ff2727>{0}</color>秒获胜。", "Survive for <color=#ff2727>{0}</color> seconds to win.",
        "堅持<color=#ff2727>{0}</color>秒獲勝。", "<color=#ff2727>{0}</color>秒生き残って勝利！",
        "Продержитесь <color=#ff2727>{0}</color> секунд для победы.",
        "Sobrevive <color=#ff2727>{0}</color> segundos para ganar."},
       true},
      {"欢迎升级",
       0,
       {"欢迎升级", "READY TO UPGRADE", "歡迎升級", "アップグレードできます", "МОЖНО УЛУЧШИТЬ",
        "LISTO PARA MEJORAR"},
       true},
      {"已经满级",
       0,
       {"已经满级", "ALREADY AT MAX LEVEL", "已經滿級", "すでに最大レベル", "УЖЕ МАКС. УРОВЕНЬ",
        "YA EN EL NIVEL MÁXIMO"},
       true},
      {"金币不足", 50, {}, true},
      // The home's decoration names, keyed by the names the tables give (written by the home windows).
      {"精致沙发",
       0,
       {"精致沙发", "Fine sofa", "精緻沙發", "素敵なソファ", "Изящный диван", "Sofá fino"},
       true},
      {"很精致沙发",
       0,
       {"很精致沙发", "Very fine sofa", "很精緻沙發", "とても素敵なソファ", "Очень изящный диван",
        "Sofá muy fino"},
       true},
      {"非常精致沙发",
       0,
       {"非常精致沙发", "Exquisite sofa", "非常精緻沙發", "最高に素敵なソファ", "Роскошный диван",
        "Sofá exquisito"},
       true},
      {"精致的床",
       0,
       {"精致的床", "Fine bed", "精緻的床", "素敵なベッド", "Изящная кровать", "Cama fina"},
       true},
      {"很精致的床",
       0,
       {"很精致的床", "Very fine bed", "很精緻的床", "とても素敵なベッド", "Очень изящная кровать",
        "Cama muy fina"},
       true},
      {"非常精致的床",
       0,
       {"非常精致的床", "Exquisite bed", "非常精緻的床", "最高に素敵なベッド", "Роскошная кровать",
        "Cama exquisita"},
       true},
      {"精致的钟",
       0,
       {"精致的钟", "Fine clock", "精緻的鐘", "素敵な時計", "Изящные часы", "Reloj fino"},
       true},
      {"很精致的钟",
       0,
       {"很精致的钟", "Very fine clock", "很精緻的鐘", "とても素敵な時計", "Очень изящные часы",
        "Reloj muy fino"},
       true},
      {"非常精致的钟",
       0,
       {"非常精致的钟", "Exquisite clock", "非常精緻的鐘", "最高に素敵な時計", "Роскошные часы",
        "Reloj exquisito"},
       true},
      {"精致的柜子",
       0,
       {"精致的柜子", "Fine cabinet", "精緻的櫃子", "素敵な戸棚", "Изящный шкаф", "Armario fino"},
       true},
      {"很精致的柜子",
       0,
       {"很精致的柜子", "Very fine cabinet", "很精緻的櫃子", "とても素敵な戸棚", "Очень изящный шкаф",
        "Armario muy fino"},
       true},
      {"非常精致的柜子",
       0,
       {"非常精致的柜子", "Exquisite cabinet", "非常精緻的櫃子", "最高に素敵な戸棚", "Роскошный шкаф",
        "Armario exquisito"},
       true},
      {"精致的灯",
       0,
       {"精致的灯", "Fine lamp", "精緻的燈", "素敵なランプ", "Изящная лампа", "Lámpara fina"},
       true},
      {"很精致的灯",
       0,
       {"很精致的灯", "Very fine lamp", "很精緻的燈", "とても素敵なランプ", "Очень изящная лампа",
        "Lámpara muy fina"},
       true},
      {"非常精致的灯",
       0,
       {"非常精致的灯", "Exquisite lamp", "非常精緻的燈", "最高に素敵なランプ", "Роскошная лампа",
        "Lámpara exquisita"},
       true},
      {"精致的地毯",
       0,
       {"精致的地毯", "Fine rug", "精緻的地毯", "素敵なじゅうたん", "Изящный ковёр", "Alfombra fina"},
       true},
      {"很精致的地毯",
       0,
       {"很精致的地毯", "Very fine rug", "很精緻的地毯", "とても素敵なじゅうたん", "Очень изящный ковёр",
        "Alfombra muy fina"},
       true},
      {"非常精致的地毯",
       0,
       {"非常精致的地毯", "Exquisite rug", "非常精緻的地毯", "最高に素敵なじゅうたん", "Роскошный ковёр",
        "Alfombra exquisita"},
       true},
      {"精致的窗户",
       0,
       {"精致的窗户", "Fine window", "精緻的窗戶", "素敵な窓", "Изящное окно", "Ventana fina"},
       true},
      {"很精致的窗户",
       0,
       {"很精致的窗户", "Very fine window", "很精緻的窗戶", "とても素敵な窓", "Очень изящное окно",
        "Ventana muy fina"},
       true},
      {"非常精致的窗户",
       0,
       {"非常精致的窗户", "Exquisite window", "非常精緻的窗戶", "最高に素敵な窓", "Роскошное окно",
        "Ventana exquisita"},
       true},
      {"精致的挂画",
       0,
       {"精致的挂画", "Fine painting", "精緻的掛畫", "素敵な絵", "Изящная картина", "Cuadro fino"},
       true},
      {"很精致的挂画",
       0,
       {"很精致的挂画", "Very fine painting", "很精緻的掛畫", "とても素敵な絵", "Очень изящная картина",
        "Cuadro muy fino"},
       true},
      {"非常精致的挂画",
       0,
       {"非常精致的挂画", "Exquisite painting", "非常精緻的掛畫", "最高に素敵な絵", "Роскошная картина",
        "Cuadro exquisito"},
       true},
      {"精致的房子",
       0,
       {"精致的房子", "Fine house", "精緻的房子", "素敵な家", "Изящный дом", "Casa fina"},
       true},
      {"很精致的房子",
       0,
       {"很精致的房子", "Very fine house", "很精緻的房子", "とても素敵な家", "Очень изящный дом",
        "Casa muy fina"},
       true},
      {"非常精致的房子",
       0,
       {"非常精致的房子", "Exquisite house", "非常精緻的房子", "最高に素敵な家", "Роскошный дом",
        "Casa exquisita"},
       true},
  };
  // The array converts to a span that carries its length, so a new row needs no count changed
  // elsewhere.
  return kCaptions;
}

// Returns the table's own row, not a copy, or null for a text that is no key. Null is an ordinary
// answer, as Adopt asks about each text it meets, so nothing is logged here. Rows marked byCode
// are found too, because TextOf must serve them; leaving them out is up to the caller.
const Caption* Captions::Find(std::string_view key) {
  // Every adoption and every name a window writes looks a key up: an index of the rows, made once
  // (the first row of a key wins, as a walk would find it).
  static const std::unordered_map<std::string_view, const Caption*> kIndex = [] {
    // The map's keys are views of the literals in the table, so building it copies no text.
    std::unordered_map<std::string_view, const Caption*> index;
    // emplace leaves an existing entry alone, which is what gives the first row of a repeated key
    // its precedence; assigning through index[c.key] would give it to the last. Taking c by
    // reference matters as well: the address kept is that of the table's row, not of a loop copy.
    for (const Caption& c : Rows()) index.emplace(c.key, &c);
    return index;
  }();
  // The key is compared by content and only during the call, so a view of a short-lived string
  // will do.
  auto it = kIndex.find(key);
  return it == kIndex.end() ? nullptr : it->second;
}

// Settles the caption first and the language second, then reads either the row's own six texts or
// the borrowed LangInfo row. TextOf("back", 5) gives "ATRÁS"; TextOf("level up", 5) gives lang[5]
// of LangInfo row 51.
std::string Captions::TextOf(std::string_view key, int32_t langType) {
  const Caption* c = Find(key);
  if (!c) {
    engine::Log::Error("Captions: no caption \"", key, "\"");
    // Giving the key back keeps a mistyped key visible on the screen instead of leaving the label
    // blank.
    return std::string(key);
  }
  // Both arrays below are indexed without a bounds check, so the number has to be brought into
  // range first. With 9, for example, "back" is logged as having no such language and reads
  // "BACK".
  langType = ValidLangType(langType);
  // This test has to come before a text is touched: a borrowing row such as "buy" has six null
  // pointers, and a std::string must not be built from null.
  if (c->row == 0) return c->text[static_cast<size_t>(langType)];
  // An absent LangInfo row gives an empty text, unlike an unknown key, which gives itself.
  auto row = LangInfo::GetData(c->row);
  return row ? row->lang[static_cast<size_t>(langType)] : std::string();  // a missing row is logged
}

// Fills in the argument after translating, since the mark can stand elsewhere in another language:
// "You collect {0} bottles of juice." has it at position 12, while the Russian text has it near
// the end. With "7" as the argument the English text becomes "You collect 7 bottles of juice."
std::string Captions::Stored(std::string_view key, const std::string& arg) {
  // The language is read afresh on each call and the result is a plain string, so a text written
  // this way follows a later language change only when its writer asks again.
  std::string text = TextOf(key, TextManager::StoredLang());
  // The 3 is the length of the mark, and only the first mark is replaced. A text without one comes
  // back unchanged whatever arg holds, and arg is not searched in turn, so a mark inside it stays.
  if (auto at = text.find("{0}"); at != std::string::npos) text.replace(at, 3, arg);
  return text;
}

// Asks the current App for its board on each call instead of keeping a static one, so labels,
// language and font gathered under one App are not carried into another.
Captions& Captions::Board() {
  return engine::App::Current().Singleton<Captions>();
}

// Pairs each canvas text whose content is a key with that key's caption. It may run repeatedly
// over the same tree: a label already rewritten as a rule no longer holds a key, and one that
// still does is caught by the search of canvas_.
void Captions::Adopt(engine::GameObject& root) {
  for (engine::canvas::Text* text : root.GetComponentsInChildren<engine::canvas::Text>(true)) {
    const Caption* c = Find(text->text());
    // Ordinary labels leave here untouched, as their texts are no keys. A byCode key is skipped
    // because the page that wrote it goes on writing that label itself; once adopted, the label
    // would have the page's later texts overwritten by Show.
    if (!c || c->byCode) continue;
    // Until the first Show an adopted label still has its key as its text, so a second walk would
    // find it again. This test by identity keeps one entry per label.
    if (std::any_of(canvas_.begin(), canvas_.end(), [&](const CanvasLabel& l) { return l.label == text; }))
      continue;
    // The caption points into the static table, so a bare pointer may be kept; the label is held
    // by a reference that Show tests before use.
    canvas_.push_back({text, c});
    // Before the first Show there is no language to write in, and the label keeps its key until
    // Show reaches it. Afterwards a label found late is brought up to date here and needs no
    // further Show.
    if (shown_ >= 0) {
      text->SetText(TextOf(c->key, shown_));
      text->SetFont(font_);
    }
  }
}

// Does for a window's tree what the other Adopt does for a scene, but goes down level by level
// itself. Only the children of pane are examined, not pane's own title, so a caller passes the
// component that contains the buttons.
void Captions::Adopt(engine::ui::GComponent& pane) {
  for (const auto& child : pane.children()) {
    engine::ui::GObject* o = child.get();
    // A button's title field mirrors the button: the button is adopted for both.
    const bool mirror = o->name == "title" && dynamic_cast<engine::ui::TitledComponent*>(&pane);
    // Take a button reading "close" with an inner field named "title": the button counts as titled
    // and is adopted, and one level down the field counts as a mirror and is skipped. Without that
    // both would stand in ui_, and each Show would write the same title twice.
    const bool titled = dynamic_cast<engine::ui::TitledComponent*>(o) != nullptr;
    if (!mirror && (titled || o->asTextField()))
      if (const Caption* c = Find(o->text());
          c && !c->byCode &&
          std::none_of(ui_.begin(), ui_.end(), [&](const UILabel& l) { return l.label.get() == o; })) {
        ui_.push_back({o, c});
        // A window label gets the text alone; its font is left as it is, unlike a canvas label's.
        if (shown_ >= 0) o->SetText(TextOf(c->key, shown_));
      }
    // Runs whether or not o was adopted, since a button or a plain component may hold further
    // texts. The recursion ends where a component has no component among its children.
    if (auto* com = dynamic_cast<engine::ui::GComponent*>(o)) Adopt(*com);
  }
}

// Rewrites the adopted labels without comparing old and new texts, so a repeated call with the
// same language leaves them reading the same.
void Captions::Show(int32_t langType, const engine::canvas::FontRef& font) {
  // Set before the loops, which read it, and kept with font_ for labels that Adopt meets
  // afterwards. Because the corrected number is stored, an invalid one is logged once here and not
  // again for each label.
  shown_ = ValidLangType(langType);
  font_ = font;
  // A label whose object is gone tests false and is dropped before the loops below, which
  // dereference each label unchecked. This also keeps both lists short as windows come and go;
  // Adopt searches them from front to back.
  std::erase_if(canvas_, [](const CanvasLabel& l) { return !l.label; });
  std::erase_if(ui_, [](const UILabel& l) { return !l.label; });
  for (const CanvasLabel& l : canvas_) {
    // The text is looked up again by key, so borrowed rows and rows with their own texts take the
    // same road through TextOf.
    l.label->SetText(TextOf(l.caption->key, shown_));
    l.label->SetFont(font);
  }
  for (const UILabel& l : ui_) l.label->SetText(TextOf(l.caption->key, shown_));
}

}  // namespace Qz
