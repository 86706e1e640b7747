import harness, sys, time
from harness import label
CM='document.querySelector(".CodeMirror").CodeMirror'
class D(harness.EditorCase):
    def test_a(self):
        ed = self.editor('t.txt', files={'t.txt': 'x'})
        ed.run_js('window.__log=[]; window.addEventListener("focus", () => window.__log.push("wfocus")); window.addEventListener("blur", () => window.__log.push("wblur"))')
        ed.key('ctrl+End')
        time.sleep(0.5)
        ed.move(148, 61)
        time.sleep(0.5)
        print(ed.js('window.__log'))
        ed.type('abc')
        time.sleep(0.5)
        print(ed.js('window.__log'), ed.js(CM+'.getValue()'))
        ed.move(300, 300)
        time.sleep(0.5)
        ed.type('def')
        time.sleep(0.5)
        print(ed.js('window.__log'), ed.js(CM+'.getValue()'))
if __name__ == '__main__':
    harness.main()
