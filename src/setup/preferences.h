#pragma once
#include <QString>
#include <QStringList>

namespace hl {

class Ui;
class WorkArea;
class Workspace;
struct State;

// What the setup pages do to the owner's row in `company` and to the collection's
// preferences row in `config`. No widgets: the pages call these.
namespace setup {

// The choices of the two sort lists, in the order shown (the text itself is stored).
const QStringList& itemSortChoices();
const QStringList& soldSortChoices();
// The search engines offered for `company.search_web`.
const QStringList& searchEngines();

// The owner's trimmed first name, a blank and the trimmed last name.
QString ownerName(const WorkArea& company);

// "Set Folder": the folder picker "Select Image Folder"; what it answers (a folder ending
// in a separator, or the empty text when cancelled, which clears the setting) goes into
// `config.img_loc`.
void setImageFolder(Workspace& ws, Ui& ui);
// "Pick Image": the picture picker; its answer (empty when cancelled) goes into
// `config.labelimg` and, trimmed, into state.settings.labelPicture.
void pickLabelImage(Workspace& ws, State& state, Ui& ui);
// "Remove Image": empties `config.labelimg` and state.settings.labelPicture.
void removeLabelImage(Workspace& ws, State& state);

} // namespace setup
} // namespace hl
