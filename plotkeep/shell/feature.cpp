/*
 * Keeps the program's feature list in a function-local static. It runs one kind of step over that
 * list in order, skipping each feature that leaves the step empty.
 */
#include "shell/feature.h"

namespace {

QVector<Feature>& features() {
    static QVector<Feature> list;
    return list;
}

// `step` is a pointer to one of Feature's std::function members.
template <typename Step> void runEach(Step step) {
    for (const Feature& feature : features()) {
        if (feature.*step) {
            (feature.*step)();
        }
    }
}

} // namespace

void SetFeatures(const QVector<Feature>& list) {
    features() = list;
}

const QVector<Feature>& Features() {
    return features();
}

void RunStartUpSteps() {
    runEach(&Feature::startUp);
}

// Only the first feature with a firstRun runs it; the features after it are not asked.
bool RunFirstRun() {
    for (const Feature& feature : features()) {
        if (feature.firstRun) {
            feature.firstRun();
            return true;
        }
    }
    return false;
}

void RunShutDownSteps() {
    runEach(&Feature::shutDown);
}

void RunBeforeRestoreSteps() {
    runEach(&Feature::beforeRestore);
}
