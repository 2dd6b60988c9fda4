#include "data/demo_data.h"

#include <fcntl.h>

#include "data/open_file.h"

namespace zv {
namespace {

// CP437 letters.
constexpr const char* e_acute = "\x82";
constexpr const char* u_umlaut = "\x81";
constexpr const char* U_umlaut = "\x9A";

template <std::size_t N>
CountedString<N> Text(const std::string& text) {
  CountedString<N> s;
  s.SetText(text);
  return s;
}

// A short name stored over a longer one, as a game that renames a player
// leaves it: the old characters stay behind the new length.
template <std::size_t N>
CountedString<N> TextOver(const std::string& old, const std::string& text) {
  CountedString<N> s = Text<N>(old);
  s.SetText(text);
  return s;
}

struct Points {
  std::int32_t wisdom;
  std::int16_t maxHit, strength, defense, charm, gems, kids, horse, warrior, attacks;
};

PlayerRecord Player(CountedString<50> realName, CountedString<20> karnName, std::uint8_t number, std::uint8_t visits,
                    Points p, std::uint8_t rescued) {
  PlayerRecord r;
  r.RealName = realName;
  r.KarnName = karnName;
  r.KarnPlayerNumber = number;
  r.VisitsToday = visits;
  r.WisdomPoints = p.wisdom;
  r.MaxHitPoints = p.maxHit;
  r.StrengthPoints = p.strength;
  r.DefensePoints = p.defense;
  r.CharmPoints = p.charm;
  r.GemsStolen = p.gems;
  r.KidsKilled = p.kids;
  r.HorseKills = p.horse;
  r.WarriorKills = p.warrior;
  r.AttacksToday = p.attacks;
  r.RescuedByFairy = rescued;
  return r;
}

CorpseRecord Corpse(std::uint8_t number, CountedString<50> realName, CountedString<20> karnName,
                    std::uint8_t desecrations) {
  CorpseRecord r;
  r.CorpseRecordNumber = number;
  r.RealName = realName;
  r.KarnName = karnName;
  r.Desecrations = desecrations;
  return r;
}

// Exactly 50 and exactly 20 characters.
const std::string FullRealName = "Bartholomew Aurelius Fitzgerald-Montgomery III Esq";
const std::string FullKarnName = "Bartholomew the Huge";

// A name whose length byte says 60, more than the 50 characters the field
// holds.
CountedString<50> OverlongName() {
  CountedString<50> s = Text<50>("Olaf Overlong, whose length byte claims sixty ch..");
  s.length = 60;
  return s;
}

template <class Record>
void WriteRecords(const std::string& path, const std::vector<Record>& records) {
  std::vector<std::uint8_t> bytes;
  for (const Record& record : records) {
    auto encoded = EncodeRecord(record);
    bytes.insert(bytes.end(), encoded.begin(), encoded.end());
  }
  OpenFile file(path, O_WRONLY | O_CREAT | O_TRUNC, 0666, "create");
  int error = 0;
  if (file.WriteAt(bytes, 0, &error) < bytes.size()) throw ErrorFromErrno(error, "write", path, FileStep::Write);
  file.Close(FileStep::Write);
}

}  // namespace

std::vector<PlayerRecord> DemoPlayers() {
  const std::string e = e_acute, u = u_umlaut, U = U_umlaut;
  return {
      Player(Text<50>("`!Sir Aldric the Bold"), Text<20>("Aldric"), 1, 2,
             {1000000, 250, 150, 80, 45, 3, 1, 2, 5, 1}, 0),
      Player(Text<50>("Ren" + e + "e `$Dubois"), Text<20>("Ren" + e + "e"), 2, 10,
             {500000000, 32000, 32000, 32000, 32000, 32000, 32000, 32000, 32000, 32000}, 1),
      Player(Text<50>("`@J" + u + "rgen " + U + "berfeld"), Text<20>("`$" + U + "berfeld"), 3, 1,
             {12345, 90, -8000, -8000, -120, 0, 4, 0, 7, 2}, 0),
      Player(Text<50>(FullRealName), Text<20>(FullKarnName), 160, 3, {777, 1200, 300, 200, 100, 10, 0, 1, 12, 3}, 1),
      Player(Text<50>("Nobody Yet"), Text<20>(""), 0, 0, {0, 0, 0, 0, 0, 0, 0, 0, 0, 0}, 0),
      Player(Text<50>("`#Ghost of Old Karn"), Text<20>("Wraith"), 200, 4, {4200, 60, 25, 30, 5, 1, 2, 3, 4, 5}, 0),
      Player(Text<50>("Lucky Lydia"), Text<20>("`%Lydia"), 11, 1, {31337, 140, 45, 35, 250, 6, 0, 0, 1, 0}, 2),
      Player(OverlongName(), Text<20>("Olaf"), 12, 5, {100, 10, 10, 10, 10, 0, 0, 0, 0, 1}, 0),
      Player(Text<50>("`%Extreme Edgar"), Text<20>("Edgar"), 13, 255,
             {2147483647, 32767, -32768, 32767, -32768, -5, 32767, -1, 1, 32767}, 255),
      Player(TextOver<50>("Annabelle Winterbourne", "Ann"), TextOver<20>("Winterbourne", "Wyn"), 14, 1,
             {-5, 75, 20, 20, 20, 0, 0, 0, 0, 0}, 0),
      Player(Text<50>("Colour `!Codes `$Everywhere `@Carl"), Text<20>("`@Red`$Gold`!Cyan"), 15, 6,
             {99999, 180, 90, 60, 30, 2, 1, 9, 3, 4}, 1),
      Player(Text<50>("Zo" + e + " " + U + "lfsdottir"), Text<20>("Zo" + e), 16, 7,
             {-2147483647 - 1, 1, 1, 1, 1, 1, 1, 1, 1, 1}, 0),
  };
}

std::vector<CorpseRecord> DemoCorpses() {
  const std::string e = e_acute, u = u_umlaut, U = U_umlaut;
  return {
      Corpse(0, Text<50>("`!Sir Aldric the Bold"), Text<20>("Aldric"), 3),
      // Stored numbers are the module's own; they need not match the position.
      Corpse(7, Text<50>("Ren" + e + "e `$Dubois"), Text<20>("Ren" + e + "e"), 30),
      Corpse(2, Text<50>(FullRealName), Text<20>(FullKarnName), 0),
      Corpse(200, Text<50>("`@J" + u + "rgen " + U + "berfeld"), Text<20>("`$" + U + "berfeld"), 25),
      Corpse(4, TextOver<50>("Annabelle Winterbourne", "Ann"), TextOver<20>("Winterbourne", "Wyn"), 1),
      Corpse(255, Text<50>("Nobody Yet"), Text<20>(""), 255),
  };
}

void WritePlayerFile(const std::string& path, const std::vector<PlayerRecord>& records) { WriteRecords(path, records); }
void WriteCorpseFile(const std::string& path, const std::vector<CorpseRecord>& records) { WriteRecords(path, records); }

}  // namespace zv
