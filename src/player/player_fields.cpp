#include "player/player_fields.h"

#include "platform/cp437.h"

namespace zv {
namespace {

using enum FieldKind;
using enum Editing;

// Each row: key, name, kind, who edits it; label, its column and row, the
// value's column, rule and colour; the field; the blank cells; the dialog;
// New Day's check (its place among the checks, ceiling, advisories). New Day
// checks the player's number first, the fairy flag last, and Wisdom Points
// after Gems Stolen rather than in screen order.
// clang-format off
constexpr auto Rows = std::to_array<PlayerField>({
    {'1', "real_name", Name, Sysop,
     "`2(`01`2) `!Real Name       `%: ", 3, 4, 25, ValueRule::AsStored, "`!", &PlayerRecord::RealName, 50,
     {" Player Real Name Change ", "Enter REAL name for player"}, {}},
    {'2', "karn_name", Name, Sysop,
     "`2(`02`2) `!KARN Name       `%: ", 3, 5, 25, ValueRule::AsStored, "`$", &PlayerRecord::KarnName, 20,
     {" Player Karn Name Change ", "Enter KARN Name for player"}, {}},
    // It ties the record to its player in the host game.
    {'3', "karn_player_number", Number, DebugOnly,
     "`2(`03`2) `!KARN Player #   `%: ", 3, 6, 25, ValueRule::AsStored, "`@", &PlayerRecord::KarnPlayerNumber, 5,
     {" KARN Player Number Change ", "Enter player's KARN Player # (0-160)?", 0, 160},
     {1, 160, nullptr,
      " Resetting invalid KARN Player # field to 160. |The IGM will correct the field to its correct value when "
      "|it runs its New Day Maintenance process. "}},
    {'4', "visits_today", Number, Sysop,
     "`2(`04`2) `!Visits Today `%: ", 38, 6, 57, ValueRule::NoneOrDecimal, "`$", &PlayerRecord::VisitsToday, 4,
     {" Visits Change ", "Enter # of Visits Today (0-10)?", 0, 10},
     {2, 0, nullptr, " Resetting the Visits field to 0."}},
    {'5', "wisdom_points", Number, Sysop,
     "`2(`05`2) `!Wisdom Points   `%: ", 3, 7, 25, ValueRule::NoneOrThousands, "`$", &PlayerRecord::WisdomPoints, 11,
     {" Wisdom Points Change ", "Enter Wisdom Points (0-500 Million)?", 0, 500000000},
     {8, 0, " Reset negative Wisdom Points field to 0.", " Resetting the Wisdom Points field to 0."}},
    {'6', "max_hit_points", Number, Sysop,
     "`2(`06`2) `!Max Hit-Points  `%: ", 3, 8, 25, ValueRule::NoneOrThousands, "`$", &PlayerRecord::MaxHitPoints, 13,
     {" Max Hit-Points Change ", "Enter Max Hit-Points (0-32000)?", 0, 32000},
     {3, 0, " Reset negative Max Hit-Points field to 0.", " Resetting the Max Hit-Points field to 0."}},
    {'7', "strength_points", Number, Sysop,
     "`2(`07`2) `!Strength Points `%: ", 3, 9, 25, ValueRule::NoneOrThousands, "`$", &PlayerRecord::StrengthPoints, 13,
     {" Strength Points Change ", "Enter Strength Points (-8000 to 32000)?", -8000, 32000},
     {4, 0, " Reset negative Strength Points field to 0.", " Resetting the Strength Points field to 0."}},
    {'8', "defense_points", Number, Sysop,
     "`2(`08`2) `!Defense Points  `%: ", 3, 10, 25, ValueRule::NoneOrThousands, "`$", &PlayerRecord::DefensePoints, 11,
     {" Defense Points Change ", "Enter Defense Points (-8000 to 32000)?", -8000, 32000},
     {5, 0, " Reset negative Defense Points field to 0.", " Resetting the Defense Points field to 0."}},
    {'9', "charm_points", Number, Sysop,
     "`2(`09`2) `!Charm Points    `%: ", 3, 11, 25, ValueRule::NoneOrThousands, "`$", &PlayerRecord::CharmPoints, 6,
     {" Charm Points Change ", "Enter Charm Points (-8000 to 32000)?", -8000, 32000},
     {6, 0, " Reset negative Charm Points field to 0.", " Resetting the Charm Points field to 0."}},
    {'0', "gems_stolen", Number, Sysop,
     "`2(`%0`2) `!Gems Stolen  `%: ", 38, 11, 57, ValueRule::NoneOrThousands, "`$", &PlayerRecord::GemsStolen, 6,
     {" Gems Stolen Change ", "Enter Gems Stolen (0-32000)?", 0, 32000},
     {7, 0, " Reset negative Gems field to 0.", " Resetting the Gems field to 0."}},
    {'A', "kids_killed", Number, Sysop,
     "`2(`%A`2) `!Kids Killed     `%: ", 3, 12, 25, ValueRule::NoneOrThousands, "`$", &PlayerRecord::KidsKilled, 9,
     {" Kids Killed Change ", "Enter # of Kids Killed (0-32000)?", 0, 32000},
     {9, 0, " Reset negative Kids Killed field to Zero.", " Resetting the Kids Killed field to Zero."}},
    {'B', "horse_kills", Number, Sysop,
     "`2(`%B`2) `!Horse Kills  `%: ", 38, 12, 57, ValueRule::NoneOrThousands, "`$", &PlayerRecord::HorseKills, 6,
     {" Horses Killed Change ", "Enter # of Horse Kills (0-32000)?", 0, 32000},
     {10, 0, " Reset negative Horses Killed field to Zero.", " Resetting the Horses Killed field to Zero."}},
    {'C', "warrior_kills", Number, Sysop,
     "`2(`%C`2) `!Warrior Kills   `%: ", 3, 13, 25, ValueRule::NoneOrThousands, "`$", &PlayerRecord::WarriorKills, 6,
     {" Warriors Killed Change ", "Enter # of Warriors Killed (0-32000)?", 0, 32000},
     {11, 0, " Reset negative Warriors Killed field to Zero.", " Resetting the Warriors Killed field to Zero."}},
    {'D', "attacks_today", Number, Sysop,
     "`2(`%D`2) `!Attacks Today`%: ", 38, 13, 57, ValueRule::NoneOrThousands, "`$", &PlayerRecord::AttacksToday, 7,
     {" Attacks Change ", "Enter # of Attacks Today (0-32000)?", 0, 32000},
     {12, 0, " Reset negative Attacks Today field to Zero.", " Resetting the Attacks Today field to Zero."}},
    // Toggled, not edited in a dialog; New Day clears it without a word.
    {'E', "rescued_by_fairy", Flag, Sysop,
     "`#(`%E`#) `!Rescued by Fairy? `%: ", 3, 14, 27, ValueRule::YesOrNope, "`$", &PlayerRecord::RescuedByFairy, 5,
     {}, {13, 0, nullptr, nullptr}},
});
// clang-format on
static_assert(Rows.size() == PlayerFieldCount, "one row for each field of the record");

}  // namespace

const std::array<PlayerField, PlayerFieldCount> PlayerFieldTable = Rows;

const PlayerField* FindPlayerField(char key) {
  key = UpperAscii(key);
  for (const PlayerField& field : PlayerFieldTable)
    if (field.key == key) return &field;
  return nullptr;
}

const PlayerField* FindPlayerFieldNamed(std::string_view name) { return FindFieldNamed(PlayerFieldTable, name); }

void NewDayOnFile(PlayerRecord& player) {
  ResetInOrder(player, PlayerFieldTable, [](const char*) {});
}

std::string PlayerValueText(const PlayerRecord& r, const PlayerField& field) {
  std::int32_t number = FieldNumber(r, field.member);
  switch (field.rule) {
    case ValueRule::AsStored:
      return field.colour + FieldText(r, field.member);
    case ValueRule::NoneOrDecimal:
      return number == 0 ? "`#None" : field.colour + IntegerText(number);
    case ValueRule::NoneOrThousands:
      return number == 0 ? "`#None" : field.colour + FormatThousands(number);
    case ValueRule::YesOrNope:
      return number != 0 ? std::string(field.colour) + "Yes! " : "`#Nope!";
  }
  return {};
}

}  // namespace zv
