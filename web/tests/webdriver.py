"""Two small WebDriver clients for the engine runs (engines_test.py): W3C WebDriver over
HTTP, as WebKitWebDriver speaks it, and Marionette, Firefox's own socket protocol (Debian
has no geckodriver). Both take the same commands by their Marionette names, so the runs
drive either through one interface. Only what Firefox ESR 140 and 153 both have is used.
"""
import base64
import json
import socket
import time
import urllib.error
import urllib.request

ELEMENT = "element-6066-11e4-a52e-4f735466cecf"

# Marionette's name of a command: (HTTP method, path after /session/ID).
W3C_ROUTES = {
    "Navigate": ("POST", "/url"),
    "ExecuteScript": ("POST", "/execute/sync"),
    "ExecuteAsyncScript": ("POST", "/execute/async"),
    "ElementClick": ("POST", "/element/{id}/click"),
    "PerformActions": ("POST", "/actions"),
    "ReleaseActions": ("DELETE", "/actions"),
    "TakeScreenshot": ("GET", "/screenshot"),
    "SetWindowRect": ("POST", "/window/rect"),
    "GetWindowRect": ("GET", "/window/rect"),
    "SwitchToFrame": ("POST", "/frame"),
    "DeleteSession": ("DELETE", ""),
    "Print": ("POST", "/print"),
}

# W3C key values of the keys the runs press.
KEY = {"Backspace": "\ue003", "Tab": "\ue004", "Enter": "\ue007", "Shift": "\ue008",
       "Control": "\ue009", "Escape": "\ue00c", "End": "\ue010", "Home": "\ue011",
       "ArrowUp": "\ue013", "ArrowDown": "\ue015", "F1": "\ue031"}


class WebDriverError(RuntimeError):
    pass


class Session:
    """What both protocols share: scripts, element clicks and key actions."""

    def command(self, name, **params):
        raise NotImplementedError

    def execute(self, script, *args):
        """The value a function body returns; elements come back as references."""
        return self.command("ExecuteScript", script=script, args=list(args))

    def evaluate(self, expression):
        return self.execute("return (%s);" % expression)

    def wait_for(self, expression, timeout=10.0):
        end = time.monotonic() + timeout
        while time.monotonic() < end:
            value = self.evaluate(expression)
            if value:
                return value
            time.sleep(0.01)
        return None

    def element(self, name):
        return self.execute("return document.getElementById(arguments[0]);", name)

    def click(self, name):
        """WebDriver's element click: scrolled into view, the pointer's press and release at
        the element's centre, as a mouse gives them."""
        element = self.execute("const e = document.getElementById(arguments[0]);"
                               " e.scrollIntoView({block: 'center'}); return e;", name)
        self.command("ElementClick", id=element[ELEMENT])

    def keys(self, names, interval=0.0, modifier=None):
        """Key presses through W3C Actions: each name a key of KEY or a character; with a
        modifier held down around them all; a pause of interval seconds after each."""
        actions = []
        if modifier:
            actions.append({"type": "keyDown", "value": KEY[modifier]})
        for name in names:
            value = KEY.get(name, name)
            actions += [{"type": "keyDown", "value": value}, {"type": "keyUp", "value": value}]
            if interval:
                actions.append({"type": "pause", "duration": int(interval * 1000)})
        if modifier:
            actions.append({"type": "keyUp", "value": KEY[modifier]})
        self.command("PerformActions", actions=[{"type": "key", "id": "keyboard",
                                                  "actions": actions}])
        self.command("ReleaseActions")

    def frame(self, name):
        """Scripts and keys go to the document of the frame with that id."""
        raise NotImplementedError

    def screenshot(self):
        return base64.b64decode(self.command("TakeScreenshot"))


class W3CSession(Session):
    def __init__(self, address, capabilities):
        self.address = address
        self.id = ""
        reply = self.request("POST", "/session", {"capabilities": {"alwaysMatch": capabilities}})
        self.id, self.capabilities = reply["sessionId"], reply["capabilities"]

    def request(self, method, path, body=None):
        data = json.dumps(body if body is not None else {}).encode() if method == "POST" else None
        request = urllib.request.Request(self.address + path, data=data, method=method,
                                         headers={"Content-Type": "application/json"})
        try:
            with urllib.request.urlopen(request, timeout=60) as reply:
                return json.load(reply)["value"]
        except urllib.error.HTTPError as error:
            raise WebDriverError("%s %s: %s" % (method, path, error.read().decode()[:500]))

    def frame(self, name):
        self.command("SwitchToFrame", id=self.element(name))

    def command(self, name, **params):
        method, path = W3C_ROUTES[name]
        path = "/session/%s%s" % (self.id, path.format(**params))
        if "{id}" in W3C_ROUTES[name][1]:
            params.pop("id")
        return self.request(method, path, params)


class MarionetteSession(Session):
    """Marionette's wire: each message LENGTH:JSON; a command [0, id, name, params], its
    reply [1, id, error, result]."""

    def __init__(self, port, timeout=60):
        end = time.monotonic() + timeout
        while True:
            try:
                self.socket = socket.create_connection(("127.0.0.1", port), timeout=60)
                break
            except OSError:
                if time.monotonic() > end:
                    raise
                time.sleep(0.2)
        self.buffer = b""
        self.next_id = 0
        self.receive()  # the greeting
        self.capabilities = self.command(
            "NewSession", capabilities={"alwaysMatch": {"pageLoadStrategy": "normal"}})["capabilities"]

    def frame(self, name):
        self.command("SwitchToFrame", element=self.element(name)[ELEMENT])

    def receive(self):
        while b":" not in self.buffer:
            self.buffer += self.socket.recv(65536)
        length, _, rest = self.buffer.partition(b":")
        while len(rest) < int(length):
            rest += self.socket.recv(65536)
        self.buffer = rest[int(length):]
        return json.loads(rest[:int(length)])

    def command(self, name, **params):
        self.next_id += 1
        body = json.dumps([0, self.next_id, "WebDriver:" + name, params]).encode()
        self.socket.sendall(b"%d:%s" % (len(body), body))
        while True:
            reply = self.receive()
            if reply[0] == 1 and reply[1] == self.next_id:
                break
        if reply[2]:
            raise WebDriverError("%s: %s" % (name, json.dumps(reply[2])[:500]))
        result = reply[3]
        return result.get("value") if isinstance(result, dict) and "value" in result else result
