#include "corpse/corpse_editor.h"

#include "console/color_text.h"
#include "corpse/corpse_fields.h"
#include "corpse/corpse_parts.h"

namespace zv {

constinit const Editor CorpseEditor{
    .fileName = "VARKCORP.DAT",
    .index = &Database::CurrentCorpseIndex,
    .resolveFileName = ResolveCorpseFileName,
    .count = CountCorpses,
    .readCurrent = ReadCurrentCorpse,
    .writeCurrent = WriteCurrentCorpse,
    .readSearchBatch = CorpseSearchBatch,
    .searchTitle = " Corpse Search ",
    .searchErrorTitle = " Corpse Search Error! ",
    .drawScreen = DrawCorpseScreen,
};

// clang-format off
const std::array<Command, 4> CorpseCommands = {{
    {'X', "`$(`0X`$) `%Search by Name", FindCorpse},
    {']', "`$(`0]`$) `%Advance to Next Record", [](Program& p) { return StepRecord(p, CorpseEditor, Step::Next); }},
    {'[', "`$(`0[`$) `%Back Up One Record", [](Program& p) { return StepRecord(p, CorpseEditor, Step::Previous); }},
    {'*', "`$(`0*`$) `%Reset Desecration Counter", ResetCorpseValues},
}};
// clang-format on

void RunCorpseEditor(Program& p) {
  DrawCorpseScreen(p);
  if (RunCommands(p, CorpseEditor, FieldKeys(CorpseFieldTable), CorpseFieldKey, CorpseCommands))
    BlankLines(p.machine, 1);
}

}  // namespace zv
