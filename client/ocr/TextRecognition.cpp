#include "client/ocr/TextRecognition.h"

#include "client/base/Log.h"

#include <omp.h>
#include <tesseract/baseapi.h>
#include <tesseract/resultiterator.h>

#include <algorithm>
#include <memory>
#include <mutex>
#include <vector>

namespace {

using Engine = std::unique_ptr<tesseract::TessBaseAPI>;

// German alone: its data know umlauts and ß and read the Latin letters of
// foreign addresses as well. With English beside it the English reading of a
// word may win, such as "RosenstraBe" for "Rosenstraße", and that at a
// confidence no bar could tell from a right reading.
constexpr char languages[] = "deu";

std::unique_ptr<tesseract::TessBaseAPI> newEngine() {
    auto engine = std::make_unique<tesseract::TessBaseAPI>();
    // The system's language data folder; the neural line reader only (the
    // Debian data carry no other).
    if (engine->Init(nullptr, languages, tesseract::OEM_LSTM_ONLY) != 0) {
        Log::error(QStringLiteral("Die Texterkennung konnte nicht gestartet werden: Sprachdaten \"%1\" fehlen")
                       .arg(QLatin1String(languages)));
        return nullptr;
    }
    engine->SetPageSegMode(tesseract::PSM_AUTO);
    return engine;
}

// The idle engines.
class EnginePool {
public:
    // Tesseract keeps the dictionaries of every engine in a cache of its own
    // that comes into being with the first engine. Making that engine here lets
    // the cache outlive the pool at exit, so that the engines end before it.
    EnginePool() {
        // Tesseract's line reader shares its work out to OpenMP threads that
        // busy-wait for each other: on a loaded machine a page then takes ten
        // times as long. Pages are read side by side by the splitting's own
        // threads; each engine computes on the thread that calls it. (This
        // holds for the whole process; nothing else in it uses OpenMP.)
        omp_set_max_active_levels(0);
        if (Engine engine = newEngine()) idle.push_back(std::move(engine));
    }

    Engine borrow() {
        {
            std::lock_guard guard(lock);
            if (!idle.empty()) {
                Engine engine = std::move(idle.back());
                idle.pop_back();
                return engine;
            }
        }
        return newEngine();
    }
    void giveBack(Engine engine) {
        engine->Clear();
        std::lock_guard guard(lock);
        idle.push_back(std::move(engine));
    }

private:
    std::mutex lock;
    std::vector<Engine> idle;
};

EnginePool& pool() {
    static EnginePool engines;
    return engines;
}

QString takeText(char* text) {
    const QString result = QString::fromUtf8(text).trimmed();
    delete[] text;
    return result;
}

QList<RecognisedLine> readLines(tesseract::TessBaseAPI& engine) {
    QList<RecognisedLine> lines;
    std::unique_ptr<tesseract::ResultIterator> it(engine.GetIterator());
    if (!it) return lines;
    constexpr auto line = tesseract::RIL_TEXTLINE;
    constexpr auto word = tesseract::RIL_WORD;
    do {
        if (it->Empty(line)) continue;
        RecognisedLine read;
        read.text = takeText(it->GetUTF8Text(line));
        int left = 0, top = 0, right = 0, bottom = 0;
        it->BoundingBox(line, &left, &top, &right, &bottom);
        read.box = QRectF(QPointF(left, top), QPointF(right, bottom));
        // One misread word makes a wrong recipient: the line is as certain as its least certain word.
        read.confidence = 100;
        do {
            read.confidence = std::min<double>(read.confidence, it->Confidence(word));
        } while (!it->IsAtFinalElement(line, word) && it->Next(word));
        if (!read.text.isEmpty()) lines << read;
    } while (it->Next(line));
    return lines;
}

}  // namespace

std::optional<QList<RecognisedLine>> RecogniseLines(const QImage& grey, int dpi) {
    if (grey.isNull()) return std::nullopt;
    Engine engine = pool().borrow();
    if (!engine) return std::nullopt;
    const QImage picture = grey.convertToFormat(QImage::Format_Grayscale8);
    engine->SetImage(picture.constBits(), picture.width(), picture.height(), 1, int(picture.bytesPerLine()));
    engine->SetSourceResolution(dpi);
    std::optional<QList<RecognisedLine>> lines;
    if (engine->Recognize(nullptr) == 0) lines = readLines(*engine);
    pool().giveBack(std::move(engine));
    return lines;
}
