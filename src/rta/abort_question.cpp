/*
 * Sets RTAAnswer to No, fills a fresh model and shows it modally; the button handlers then store
 * their answer and mark the model closed, while the close box marks it closed and leaves the No in
 * place.
 */
#include "rta/abort_question.h"

#include "core/platform.h"
#include "rta/processor_state.h"
#include "rta/tables.h"

namespace qlb {

RTAAbortQuestionModel QFRTAACK;

namespace {

constexpr uint8_t kAnswerNo = 0;
constexpr uint8_t kAnswerHalt = 1;
constexpr uint8_t kAnswerAbort = 2;

}  // namespace

void RTAAbortQuestionModel::load() { label = RTAProgName + " abort?"; }

void RTAAbortQuestionModel::answer(uint8_t a) {
  RTAAnswer = a;
  closed_ = true;
}

void RTAAbortQuestionModel::yesButton() { answer(kAnswerAbort); }

void RTAAbortQuestionModel::stopButton() {
  if (stopEnabled) answer(kAnswerHalt);
}

void RTAAbortQuestionModel::noButton() { answer(kAnswerNo); }

void RTAAbortQuestionModel::closeBox() { closed_ = true; }

void RTAAbortQuestion(int16_t haltAllowed) {
  RTAAnswer = kAnswerNo;
  QFRTAACK = RTAAbortQuestionModel{};
  // Exactly -1 enables Stop; any other value, 1 included, leaves it disabled.
  QFRTAACK.stopEnabled = haltAllowed == -1;
  QFRTAACK.load();
  platform().showWindow(kFormRtaAbortQuestion, true);
}

}  // namespace qlb
