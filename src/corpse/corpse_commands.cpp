#include "corpse/corpse_fields.h"
#include "corpse/corpse_parts.h"
#include "toolkit/dialogs.h"

namespace zv {

After CorpseFieldKey(Program& p, char key) {
  if (FindCorpseField(key)->editing != Editing::DisplayOnly) return EditCorpseField(p, key);
  DisplayOnlyNotice(p, key);
  return After::Stay;
}

// The corpse's number and real name identify it to the game; they are shown,
// never changed, and nothing is written.
void DisplayOnlyNotice(Program& p, char key) {
  NoticeThenPause(p.machine, 1,
                  {FindCorpseField(key)->noticeLine, "  `0a valid reason to allow it to be edited.  3-second delay. "});
  DrawCorpseScreen(p);
}

After EditCorpseField(Program& p, char key) {
  const CorpseField& field = *FindCorpseField(key);
  if (EditField(p.machine, p.database.CurrentCorpse, field.member, field.dialog))
    p.database.CorpseCommand.setFields |= FieldBitOf(field.member);
  // The write puts the field only when the dialog set it; the whole screen
  // shows the record as the file holds it.
  return WriteThenShow(p, CorpseEditor, [&] { DrawCorpseScreen(p); });
}

After ResetCorpseValues(Program& p) {
  Machine& m = p.machine;
  CorpseRecord& corpse = p.database.CurrentCorpse;
  NoticeThenPause(m, 5, {"  `0Running `%\"Reset Corpse Values\" `0process. 3-second delay."});
  ResetInOrder(corpse, CorpseFieldTable, [&](const char* advice) { MessageDialog(m, "Advisory:", advice); });
  DrawCorpseScreen(p);
  // The reset applies to the count as the file holds it at the write: a
  // desecration a game node made since the screen was drawn is reset too.
  p.database.CorpseCommand = {0, ResetFields(CorpseFieldTable),
                              [](CorpseRecord& r) { ResetInOrder(r, CorpseFieldTable, [](const char*) {}); }};
  // The screen is drawn before the write; when the merge brings in what a
  // game node changed meanwhile, it is drawn again.
  CorpseRecord shown = corpse;
  return WriteThenShow(p, CorpseEditor, [&] {
    if (!(p.database.CurrentCorpse == shown)) DrawCorpseScreen(p);
  });
}

}  // namespace zv
