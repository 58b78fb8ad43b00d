#pragma once
// The text box of a search with the history of texts searched as its drop-down list (the
// find-text window and the advanced search share one history). What is typed is completed
// from the history ignoring letter case, but the text in the box is always the text the
// search runs on: leaving the box never swaps it for an entry that differs from it only in
// letter case, so "Новости" typed after an earlier "новости" searches "Новости".
#include <string>
#include <vector>

class QComboBox;

// Gives an editable box the completion above; call once, after the box is built.
void CompleteFromHistory(QComboBox* box);

// Makes the history (newest first) the box's list, the text in the box kept as it is.
void FillHistoryBox(QComboBox* box, const std::vector<std::string>& history);
