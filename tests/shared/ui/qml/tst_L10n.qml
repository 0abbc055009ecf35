import QtQuick
import QtTest
import Zirv.Ui

// Bindings that read the catalogue follow a change of locale: a plain
// qsTrId, a plural qsTrId and texts filled through L10n.fill.
TestCase {
    id: root
    name: "L10n"

    property int count: 3

    Text { id: plain; text: qsTrId("windowClose") }
    Text { id: selected; text: L10n.fill(qsTrId("commonSelectedItems"), [root.count]) }
    Text { id: results; text: qsTrId("searchServerResultCount", root.count) }
    Text { id: remaining; text: L10n.fill(qsTrId("detailRemainingHoursMinutes"), [12345678901, 5]) }
    Text { id: failed; text: L10n.fill(qsTrId("authLoginFailed"), ["100%1"]) }

    function init() {
        root.count = 3
    }

    function test_bindingsFollowEachLocaleChange() {
        const steps = [
            { locale: "en", close: "Close", selected: "3 item(s) selected", results: "3 results",
              remaining: "12345678901 hr 5 min remaining", failed: "Login failed: 100%1" },
            { locale: "ja", close: "閉じる", selected: "3 件選択中", results: "3 件",
              remaining: "残り 12345678901 時間 5 分", failed: "ログインに失敗しました：100%1" },
            { locale: "zh_TW", close: "關閉", selected: "已選擇 3 項", results: "3 條",
              remaining: "剩餘 12345678901 小時 5 分鐘", failed: "登入失敗：100%1" },
        ]
        for (const step of steps) {
            L10n.locale = step.locale
            compare(L10n.localeName, step.locale)
            compare(plain.text, step.close, step.locale)
            compare(selected.text, step.selected, step.locale)
            compare(results.text, step.results, step.locale)
            compare(remaining.text, step.remaining, step.locale)
            compare(failed.text, step.failed, step.locale)
        }
    }

    function test_argumentsFollowTheirValues() {
        L10n.locale = "en"
        root.count = 1
        compare(selected.text, "1 item(s) selected")
        compare(results.text, "1 result")
        root.count = 0
        compare(results.text, "0 results")
        L10n.locale = "ko"
        compare(results.text, "0개")
        root.count = 1
        compare(results.text, "1개")
    }

    function test_localesResolveToACatalogue() {
        L10n.locale = "zh_HK"
        compare(L10n.localeName, "zh")
        compare(plain.text, "关闭")
        L10n.locale = "fr"
        compare(L10n.localeName, "en")
        compare(plain.text, "Close")
        compare(L10n.locale, "fr")
    }
}
