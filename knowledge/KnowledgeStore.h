#pragma once

#include "PhraseList.h"

#include <QVector>

#include <functional>

class Dataset;
class TDmFitox;
class Transaction;

// The writes of the knowledge-base editors, without any window: each change
// is one transaction on the knowledge base, committed at once, rolled back
// whole on any error (which passes on to the caller); after each committed
// change the group, disease and pathology caches are loaded again, so every
// description the other windows show is the stored one.
namespace KnowledgeStore {

// Saves the row `dataset` is editing or inserting (nothing when it is not).
// When the database refuses, the transaction is rolled back and the row is
// back in edit or insert with what the user typed, so nothing half-posted is
// left for another window's commit and nothing typed is lost.
void saveRow(TDmFitox &dm, Dataset *dataset);

// Deletes the current row of `dataset` in a transaction of its own.
void deleteRow(TDmFitox &dm, Dataset *dataset);

// Deletes the current pathology of IB_Patologie together with its remedy
// links (TB_PATFAR) and its phrase list (PATPRES).
void deletePathology(TDmFitox &dm);

// Deletes the current phrase of IB_Prescr together with every PATPRES row
// that lists it.
void deletePhrase(TDmFitox &dm);

// The phrase list of a pathology in its stored order.
QVector<PhraseRow> phrases(TDmFitox &dm, int pathology);

// Replaces the stored phrase list of a pathology by `codes`, in that order:
// the orders are the positions from 0. The old rows go and the new ones come
// in one transaction, so an error leaves the stored list as it was.
void storePhrases(TDmFitox &dm, int pathology, const QVector<int> &codes);

} // namespace KnowledgeStore
