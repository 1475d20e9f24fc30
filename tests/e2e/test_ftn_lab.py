# SPDX-License-Identifier: Apache-2.0
"""The wall shared between BBSes over a real FTN on loopback, set up from
the installed examples (share/doc/scrawlbox/examples/ftn) as docs/ftn.md
tells a sysop to: its set-up commands run as root, each BBS's files made
its own (Lakeside's as shipped, the others with their own address, name
and passwords), and only the paths and ports filled in by the test, each
BBS in a root of its own. binkd and CrashMail II from Debian carry the
entries, with a hub or linked directly; the round is the example's script,
run as its systemd unit or cron line says (user ftn in the wall's group).
Callers write and read with the real door.

`Network` is the helper other FTN tests start from: `Network(test,
layout, count)`, then `write`, `exchange`, `wall`, `tool`."""

import os
import pwd
import re
import shlex
import shutil
import signal
import socket
import subprocess
import sys
import tempfile
import textwrap
import time
import unittest

import harness
import test_wall_files
import visit_support as vs

PREFIX = os.environ.get("SCRAWL_INSTALLED", "")
EXAMPLES = os.path.join(PREFIX, "share", "doc", "scrawlbox", "examples", "ftn")
GUIDE = os.path.join(PREFIX, "share", "doc", "scrawlbox", "docs", "ftn.md")
sys.path.insert(0, os.path.join(harness.DATA, "ftn-lab"))
import pkt  # noqa: E402  the lab's packet writer and reader

AREA = "SCRAWLBOX"
HUB = "21:1/100"
# The BBSes of a network, the first as the examples have it: (name, node,
# BBS name). Each other sysop's copy takes its own node and name, and the
# passwords its hub gave it.
BBSES = [("a", 101, "Lakeside"), ("b", 102, "Hilltop"), ("c", 103, "Riverside")]
# The example machine's places, and what the test runs instead.
MACHINE = re.compile(r"(?<![\w./-])/(var|etc|srv|usr/local)/")
LEFT_OVER = re.compile(r"(?<![\w./-])/(var|etc|srv|usr/local)/|example\.net|24554")
UNIT_PATH = "/usr/local/sbin:/usr/local/bin:/usr/sbin:/usr/bin:/sbin:/bin"
CRON_PATH = "/usr/bin:/bin"


def free_ports(count):
    """Ports no one listens on now, for the binkd servers."""
    sockets = [socket.socket() for _ in range(count)]
    for s in sockets:
        s.bind(("127.0.0.1", 0))
    ports = [s.getsockname()[1] for s in sockets]
    for s in sockets:
        s.close()
    return ports


def guide_block(step):
    """The shell block of the installed guide marked step=STEP."""
    with open(GUIDE) as f:
        text = f.read()
    found = re.findall(r"^( *)```sh test=e2e\.test_ftn_lab step=%s\n(.*?)^\1```$" % re.escape(step), text, re.M | re.S)
    if len(found) != 1:
        raise AssertionError("docs/ftn.md should hold one block marked step=%s, not %d" % (step, len(found)))
    indent, block = found[0]
    return textwrap.dedent(block)


def swapped(text, table):
    """`text` with every key of `table` replaced at once (so two values can
    trade places)."""
    if not table:
        return text
    keys = sorted(table, key=len, reverse=True)
    return re.sub("|".join(map(re.escape, keys)), lambda m: table[m.group(0)], text)


def hub_files(root, port, bbses):
    """The hub's binkd.cfg and crashmail.prefs: the other side of each
    BBS's link, as the hub's sysop keeps it."""
    binkd = [
        "domain fsxnet %s/outb 21" % root, "address %s@fsxnet" % HUB, 'sysname "Hub"', 'sysop "Hub Sysop"',
        'location "loopback"', "nodeinfo 115200,TCP,BINKP", "log %s/binkd.log" % root, "loglevel 4", "conlog 0",
        "listen 127.0.0.1:%d" % port, "inbound %s/inb" % root, "inbound-nonsecure %s/inb.unsecure" % root,
        "temp-inbound %s/inb.tmp" % root]
    binkd += ["node %s@fsxnet - Sess%d" % (bbs.address, bbs.node) for bbs in bbses]
    prefs = [
        'SYSOP "Hub Sysop"', 'LOGFILE "%s/crashmail.log"' % root, "LOGLEVEL 4",
        'DUPEFILE "%s/dupes.dat" 10000' % root, "DUPEMODE BAD", "DEFAULTZONE 21",
        'INBOUND "%s/inb"' % root, 'OUTBOUND "%s/outb"' % root, 'TEMPDIR "%s/tmp"' % root,
        'CREATEPKTDIR "%s/newpkt"' % root, 'PACKETDIR "%s/pkt"' % root, 'STATSFILE "%s/stats"' % root,
        "CHECKSEENBY", "IMPORTSEENBY", "MSG_HIGHWATER", "AKA " + HUB, 'DOMAIN "fsxnet"']
    prefs += ['NODE %s "" "Pkt%d"' % (bbs.address, bbs.node) for bbs in bbses]
    prefs += ['NETMAIL "NETMAIL" %s MSG "%s/msg/netmail"' % (HUB, root), 'AREA "BAD" %s MSG "%s/msg/bad"' % (HUB, root),
              'AREA "%s" %s MSG "%s/msg/area"' % (AREA, HUB, root),
              "EXPORT " + " ".join(bbs.address for bbs in bbses)]
    return "\n".join(binkd) + "\n", "\n".join(prefs) + "\n"


class Bbs:
    """One BBS of the network: its root (the example machine's /var, /etc,
    /srv and /usr under it), its binkd port, its door home, whose
    scrawl.dat is a link to the shared wall in root/srv/bbs/scrawl/wall,
    and the installed scrawl-wall in root/usr/bin."""

    def __init__(self, network, name, node, title):
        self.name, self.node, self.title = name, node, title
        self.address = "21:1/%d" % node
        self.origin = title + " BBS"
        self.root = os.path.join(network.root, name)
        self.wall = os.path.join(self.root, "srv", "bbs", "scrawl", "wall")
        self.scrawl_wall = os.path.join(self.root, "usr", "bin", "scrawl-wall")
        self.home = None
        self.port = 0

    def path(self, example_path):
        """Where the example machine's path is for this BBS."""
        return self.root + example_path


class Network:
    """BBSes sharing the wall's area, with a hub ("with-hub") or two linked
    directly ("direct"), set up from the installed examples as the guide
    says; stopped and removed when the test ends."""

    def __init__(self, test, layout="with-hub", count=2):
        self.test, self.layout = test, layout
        vs.require_root(test, "runs the FTN round as binkd's user, ftn, in the wall's group")
        for program in ("binkd", "crashmail"):
            if shutil.which(program, path=UNIT_PATH) is None:
                test.fail("%s is missing: tools/test installs it" % program)
        try:
            ftn = pwd.getpwnam("ftn")
        except KeyError:
            test.fail("no user ftn: Debian's binkd package makes it")
        self.ftn = (ftn.pw_uid, ftn.pw_gid)
        if layout == "direct" and count != 2:
            raise ValueError("a direct link joins two BBSes")
        # crashmail's path buffers are short: a short root.
        self.root = tempfile.mkdtemp(prefix="sfl", dir="/tmp")
        os.chmod(self.root, 0o755)
        test.addCleanup(shutil.rmtree, self.root, True)
        self.servers = []
        test.addCleanup(self.stop_servers)
        self.bbses = [Bbs(self, *spec) for spec in BBSES[:count]]
        ports = free_ports(count + 1)
        self.hub_port = ports[0]
        for bbs, port in zip(self.bbses, ports[1:]):
            bbs.port = port
        self.by_name = {bbs.name: bbs for bbs in self.bbses}
        for bbs in self.bbses:
            self.set_up(bbs)
        if layout == "with-hub":
            self.set_up_hub()
        else:
            # Each round calls the other BBS: both take calls.
            for bbs in self.bbses:
                self.serve(bbs.path("/etc/binkd/binkd.cfg"), as_ftn=True)
        # Nothing more: a BBS's first round is the first its timer starts,
        # whatever its links hold by then.

    # Setting up, as the guide says.

    def machine(self, bbs):
        """What Debian's binkd package and the BBS gave the machine before the guide."""
        for path, owner, mode in (("/var/spool/ftn", self.ftn, 0o755), ("/var/spool/ftn/inb", self.ftn, 0o755),
                                  ("/var/spool/ftn/outb", self.ftn, 0o755), ("/var/log/binkd", self.ftn, 0o2750),
                                  ("/etc/binkd", (0, 0), 0o755), ("/etc/systemd/system", (0, 0), 0o755),
                                  ("/etc/cron.d", (0, 0), 0o755), ("/usr/local/bin", (0, 0), 0o755),
                                  ("/srv/bbs/scrawl/wall", (0, 0), 0o755)):
            os.makedirs(bbs.path(path), exist_ok=True)
            os.chown(bbs.path(path), *owner)
            os.chmod(bbs.path(path), mode)
        for top in ("var", "var/spool", "var/log", "etc", "srv", "srv/bbs", "srv/bbs/scrawl", "usr", "usr/local"):
            os.chmod(os.path.join(bbs.root, top), 0o755)
        # The installed program, where the package puts it: the build's tree
        # may be closed to other users.
        os.makedirs(os.path.dirname(bbs.scrawl_wall), mode=0o755)
        shutil.copy(os.path.join(PREFIX, "bin", "scrawl-wall"), bbs.scrawl_wall)
        vs.share_with_group(bbs.wall)
        # A node of the door, its wall the shared one, as docs/wall.md has it.
        bbs.home = vs.door_node(self.test, caller=False)
        bbs.home.write("scrawl.cfg", harness.config_record("Sam Sysop", bbs.origin, 255, "", 255))
        os.symlink(os.path.join(bbs.wall, "scrawl.dat"), bbs.home.file("scrawl.dat"))

    def places(self, bbs, text):
        """The example machine's paths, hosts and ports, as this BBS has them."""
        def port_of(match):
            host = match.group(1)
            return "127.0.0.1:%d" % (self.hub_port if host == "hub" else
                                     next(b.port for b in self.bbses if b.title.lower() == host))
        text = re.sub(r"\b([a-z]+)\.example\.net:24554", port_of, text)
        text = re.sub(r"\blisten (\*|127\.0\.0\.1):24554", "listen 127.0.0.1:%d" % bbs.port, text)
        text = text.replace("/usr/bin/scrawl-wall", bbs.scrawl_wall)
        text = text.replace("/usr/share/doc/scrawlbox/", os.path.join(PREFIX, "share", "doc", "scrawlbox") + "/")
        return MACHINE.sub(lambda m: bbs.root + m.group(0), text)

    def identity(self, bbs):
        """What this BBS's sysop changes in the examples made for Lakeside."""
        first = self.bbses[0]
        if self.layout == "direct":
            other = self.bbses[1] if bbs is first else first
            table = {"LINKS=\"%s\"" % HUB: "LINKS=\"%s\"" % other.address}
            if bbs is not first:
                table.update({first.address: bbs.address, bbs.address: first.address,
                              first.title: bbs.title, bbs.title: first.title,
                              first.title.lower(): bbs.title.lower(), bbs.title.lower(): first.title.lower()})
            return table
        if bbs is first:
            return {}
        return {first.address: bbs.address, first.title: bbs.title, "Sess%d" % first.node: "Sess%d" % bbs.node,
                "Pkt%d" % first.node: "Pkt%d" % bbs.node}

    def installed_files(self, bbs):
        return [bbs.path(p) for p in ("/etc/binkd/binkd.cfg", "/etc/crashmail/crashmail.prefs",
                                      "/srv/bbs/scrawl/wall/scrawl-ftn.conf", "/usr/local/bin/scrawl-ftn-cycle",
                                      "/etc/systemd/system/scrawl-ftn.service", "/etc/systemd/system/scrawl-ftn.timer",
                                      "/etc/cron.d/scrawl-ftn")]

    def set_up(self, bbs):
        self.machine(bbs)
        commands = guide_block("set-up")
        if self.layout != "with-hub":
            self.test.assertIn("layout=with-hub\n", commands)
            commands = commands.replace("layout=with-hub\n", "layout=%s\n" % self.layout)
        self.run_as_root(bbs, commands)
        # The cron line, copied as its own comment says.
        shutil.copy(os.path.join(EXAMPLES, "scrawl-ftn.cron"), bbs.path("/etc/cron.d/scrawl-ftn"))
        table = self.identity(bbs)
        for path in self.installed_files(bbs):
            with open(path) as f:
                shipped = f.read()
            made = self.places(bbs, swapped(shipped, table))
            self.test.assertIsNone(LEFT_OVER.search(made), "%s: the example's machine left in it" % path)
            with open(path, "w") as f:
                f.write(made)

    def run_as_root(self, bbs, commands):
        """A block of the guide's, on this BBS's machine."""
        done = subprocess.run(["sh", "-e", "-c", self.places(bbs, commands)], capture_output=True, timeout=60)
        self.test.assertEqual(done.returncode, 0, done.stderr.decode())

    def set_up_hub(self):
        hub = os.path.join(self.root, "hub")
        for sub in ("inb", "inb.unsecure", "inb.tmp", "outb", "pkt", "newpkt", "tmp", "msg/netmail", "msg/bad",
                    "msg/area"):
            os.makedirs(os.path.join(hub, sub))
        self.hub = hub
        binkd, prefs = hub_files(hub, self.hub_port, self.bbses)
        for name, text in (("binkd.cfg", binkd), ("crashmail.prefs", prefs)):
            with open(os.path.join(hub, name), "w") as f:
                f.write(text)
        self.serve(os.path.join(hub, "binkd.cfg"), as_ftn=False)

    def serve(self, config, as_ftn):
        """binkd as a server on the port its file names, until the test ends."""
        with open(config) as f:
            port = int(re.search(r"^listen 127\.0\.0\.1:(\d+)$", f.read(), re.M).group(1))
        argv = (self.as_ftn() if as_ftn else []) + ["binkd", "-s", config]
        server = subprocess.Popen(argv, stdin=subprocess.DEVNULL, stdout=subprocess.DEVNULL,
                                  stderr=subprocess.DEVNULL, env={"PATH": UNIT_PATH})
        self.servers.append(server)
        deadline = time.monotonic() + 10
        while True:
            try:
                socket.create_connection(("127.0.0.1", port), timeout=1).close()
                break
            except OSError:
                if server.poll() is not None or time.monotonic() > deadline:
                    raise AssertionError("binkd did not listen on %d (%s)" % (port, config))
                time.sleep(0.05)

    def stop_servers(self):
        for server in self.servers:
            server.terminate()
        for server in self.servers:
            try:
                server.wait(10)
            except subprocess.TimeoutExpired:
                server.kill()
                server.wait()

    def as_ftn(self):
        """binkd's user, in the wall's group (the test's stand-in for bbs)."""
        return ["setpriv", "--reuid=%d" % self.ftn[0], "--regid=%d" % self.ftn[1], "--groups=%d" % vs.BBS_GROUP]

    # The round.

    def unit(self, bbs):
        """The [Service] settings of this BBS's scrawl-ftn.service."""
        settings = {}
        with open(bbs.path("/etc/systemd/system/scrawl-ftn.service")) as f:
            for line in f:
                key, equals, value = line.strip().partition("=")
                if equals and not key.startswith("#"):
                    settings[key] = value
        return settings

    def cycle(self, name, code=0, by="unit"):
        """One round on BBS `name`, as its systemd unit runs it (or, by="cron",
        as the cron line does); the finished process."""
        bbs = self.by_name[name]
        if by == "unit":
            unit = self.unit(bbs)
            self.test.assertEqual((unit["User"], unit["Group"], unit["SupplementaryGroups"]), ("ftn", "ftn", "bbs"))
            argv, env = self.as_ftn() + shlex.split(unit["ExecStart"]), {"PATH": UNIT_PATH}
        else:
            with open(bbs.path("/etc/cron.d/scrawl-ftn")) as f:
                lines = [line.split(None, 6) for line in f if line.strip() and not line.startswith("#")]
            self.test.assertEqual(len(lines), 1)
            self.test.assertEqual(lines[0][5], "ftn")
            argv, env = self.as_ftn() + ["sh", "-c", lines[0][6]], {"PATH": CRON_PATH, "SHELL": "/bin/sh"}
        done = subprocess.run(argv, capture_output=True, timeout=300, env=env, cwd="/")
        self.test.assertEqual(done.returncode, code, done.stderr.decode())
        return done

    def hub_toss(self):
        done = subprocess.run(["timeout", "60", "crashmail", "SETTINGS", os.path.join(self.hub, "crashmail.prefs"),
                               "TOSS"], capture_output=True, timeout=120, env={"PATH": UNIT_PATH})
        self.test.assertEqual(done.returncode, 0, done.stdout.decode())

    def exchange(self, by="unit"):
        """Rounds until what any BBS wrote is on every other: each BBS's round,
        the hub's toss, each BBS's round again."""
        for bbs in self.bbses:
            self.cycle(bbs.name, by=by)
        if self.layout == "with-hub":
            self.hub_toss()
        for bbs in self.bbses:
            self.cycle(bbs.name, by=by)

    # What callers and the sysop do and see.

    def caller(self, name, first, last):
        bbs = self.by_name[name]
        bbs.home.write("DORINFO1.DEF", harness.dorinfo(bbs=bbs.origin, caller=(first, last)))
        visit = test_wall_files.Visit(bbs.home)
        self.test.addCleanup(visit.close)
        return visit

    def write(self, name, first, last, text):
        """A caller of BBS `name` writes an entry with the real door and quits."""
        visit = self.caller(name, first, last)
        visit.write(text)
        self.test.assertEqual(visit.quit(), 0)
        visit.close()

    def tool(self, name, *args, timeout=60):
        """scrawl-wall on BBS `name`'s wall, as the round's user runs it."""
        argv = self.as_ftn() + [self.by_name[name].scrawl_wall, "--wall", self.by_name[name].wall]
        return subprocess.run(argv + list(args), capture_output=True, timeout=timeout)

    def wall(self, name):
        """(lines, author, date) of each entry."""
        path = os.path.join(self.by_name[name].wall, "scrawl.dat")
        if not os.path.exists(path):
            return []
        with open(path, "rb") as f:
            return vs.entries(f.read())

    def authors_and_lines(self, name):
        return [(author, lines[0]) for lines, author, _ in self.wall(name)]

    def inbound(self, name):
        """The door's inbound: the area as crashmail stores it."""
        return self.by_name[name].path("/var/spool/ftn/msg/scrawlbox")

    def set_aside(self, name):
        """What the BBS's crashmail refused: bad packets and the BAD area."""
        bbs = self.by_name[name]
        bad = [n for n in os.listdir(bbs.path("/var/spool/ftn/inb")) if ".bad" in n]
        return bad + [n for n in os.listdir(bbs.path("/var/spool/ftn/msg/bad")) if n != "1.msg"]


class Layouts:
    """What every layout must do; a subclass names one."""
    layout = None
    by = "unit"

    def setUp(self):
        self.net = Network(self, self.layout)

    def read_first(self, name, first, last):
        """The reading screen from the first entry; what the caller sees."""
        visit = self.net.caller(name, first, last)
        visit.door.type_caller("r")
        visit.door.expect("[A/s/?]")
        visit.door.type_caller("a")
        visit.door.expect("<Q> to quit:")
        screen = visit.door.caller_screen.text()
        visit.close()
        return screen

    def test_an_entry_travels_both_ways_once_and_is_read_as_name_at_bbs(self):
        net = self.net
        net.write("a", "ALICE", "ADAMS", "Hello from Lakeside, on the network!")
        net.exchange(by=self.by)
        self.assertEqual(net.set_aside("a") + net.set_aside("b"), [])
        self.assertEqual(net.authors_and_lines("b"), [("Alice Adams@Lakeside BBS", "Hello from Lakeside, on the network!")])
        screen = self.read_first("b", "BOB", "BAKER")
        self.assertIn("-- Alice Adams@Lakeside BBS", screen)
        self.assertIn("Hello from Lakeside, on the network!", screen)

        net.write("b", "BOB", "BAKER", "Hi Alice, Bob here on Hilltop.")
        net.exchange(by=self.by)
        self.assertEqual(net.authors_and_lines("a"),
                         [("Alice Adams", "Hello from Lakeside, on the network!"),
                          ("Bob Baker@Hilltop BBS", "Hi Alice, Bob here on Hilltop.")])
        self.assertIn("-- Alice Adams", self.read_first("a", "CAROL", "COOK"))

        # More rounds: nothing is sent again, nothing comes back twice.
        self.assertEqual(net.tool("a", "ftn", "export").stdout.decode(), "nothing to send\n")
        net.exchange(by=self.by)
        self.assertEqual(len(net.wall("a")), 2)
        self.assertEqual(net.authors_and_lines("b"),
                         [("Alice Adams@Lakeside BBS", "Hello from Lakeside, on the network!"),
                          ("Bob Baker", "Hi Alice, Bob here on Hilltop.")])
        self.assertEqual(net.set_aside("a") + net.set_aside("b"), [])


    def test_a_new_bbs_takes_what_its_first_round_brings(self):
        net = self.net
        net.write("a", "ALICE", "ADAMS", "Waiting for Hilltop's first round.")
        net.cycle("a", by=self.by)
        if self.layout == "with-hub":
            net.hub_toss()
        net.cycle("b", by=self.by)
        self.assertEqual(net.authors_and_lines("b"), [("Alice Adams@Lakeside BBS", "Waiting for Hilltop's first round.")])


class WithHub(Layouts, unittest.TestCase):
    layout = "with-hub"

    def test_a_packet_refused_for_a_wrong_password_comes_back_as_the_guide_says(self):
        net = self.net
        prefs = net.by_name["b"].path("/etc/crashmail/crashmail.prefs")
        with open(prefs) as f:
            right = f.read()
        with open(prefs, "w") as f:
            f.write(right.replace('"Pkt102"', '"Pkt1O2"'))
        net.write("a", "ALICE", "ADAMS", "Through a link with a typo.")
        net.cycle("a")
        net.hub_toss()
        # crashmail exits 0 and keeps the packet aside; the round says so.
        said = net.cycle("b", code=1).stderr.decode()
        self.assertRegex(said, r"scrawl-ftn-cycle: crashmail set \S+/inb/[0-9a-f]{8}\.pkt\.bad aside")
        self.assertEqual(net.wall("b"), [])
        self.assertIn("0 entries imported", net.tool("b", "ftn", "import").stdout.decode())

        with open(prefs, "w") as f:
            f.write(right)
        net.run_as_root(net.by_name["b"], guide_block("bad-packet"))
        net.cycle("b")
        self.assertEqual(net.authors_and_lines("b"), [("Alice Adams@Lakeside BBS", "Through a link with a typo.")])
        self.assertEqual(net.set_aside("b"), [])

    def test_the_service_and_its_timer_pass_systemd_analyze_verify(self):
        if shutil.which("systemd-analyze", path=UNIT_PATH) is None:
            self.fail("systemd-analyze is missing: tools/test installs it (Debian package systemd)")
        units = [self.net.by_name["a"].path("/etc/systemd/system/scrawl-ftn." + kind) for kind in ("service", "timer")]
        env = dict(os.environ, MANPATH=os.path.join(PREFIX, "share", "man"))
        done = subprocess.run(["systemd-analyze", "verify"] + units, capture_output=True, env=env, timeout=60)
        self.assertEqual((done.returncode, done.stderr.decode()), (0, ""))

    def test_the_round_refuses_root_whose_files_ftn_could_not_use(self):
        bbs = self.net.by_name["a"]
        self.net.write("a", "ALICE", "ADAMS", "An entry a root round would send.")
        done = subprocess.run([bbs.path("/usr/local/bin/scrawl-ftn-cycle")], capture_output=True, timeout=60)
        self.assertEqual((done.returncode, done.stderr.decode()),
                         (1, "scrawl-ftn-cycle: run it as ftn, as its unit does (systemctl start scrawl-ftn.service)\n"))
        spool = bbs.path("/var/spool/ftn")
        owners = {os.lstat(os.path.join(d, n)).st_uid for d, dirs, files in os.walk(spool) for n in dirs + files}
        self.assertEqual(owners, {self.net.ftn[0]})

    # Import's own checks, on packets written straight into the inbound.

    def write_packet(self, name, count, password, first_serial, text="message"):
        """A packet from Lakeside's address into `name`'s inbound."""
        messages = [{"from": "Alice", "to": "All", "subject": "wall",
                     "body": pkt.echo_body(AREA, pkt.addr("21:1/101"), "%s %d" % (text, i), "Lakeside BBS",
                                           "%08x" % (first_serial + i), "1/101", "")}
                    for i in range(count)]
        data = pkt.build_packet(pkt.addr("21:1/101"), pkt.addr("21:1/102"), password, messages)
        path = pkt.write_pkt(self.net.inbound(name), data)
        os.chown(path, *self.net.ftn)
        return path, data

    def import_(self, name, code=0):
        done = self.net.tool(name, "ftn", "import")
        self.assertEqual(done.returncode, code, done.stderr)
        return done

    def test_a_kill_at_any_moment_of_the_import_loses_and_duplicates_nothing(self):
        # Each round brings 2000 messages of one system at once, to a BBS
        # that has run its rounds.
        with open(os.path.join(self.net.by_name["b"].wall, "scrawl-ftn.conf"), "a") as f:
            f.write("most_per_origin = 0\n")
        self.net.cycle("b")
        killed_running = 0
        for round_, delay in enumerate((0.0, 0.001, 0.002, 0.004, 0.007, 0.01, 0.015, 0.02, 0.03, 0.04)):
            path, _ = self.write_packet("b", 2000, "", 0x10000 * (round_ + 1), "round %d" % round_)
            run = subprocess.Popen(self.net.as_ftn() + [self.net.by_name["b"].scrawl_wall, "--wall",
                                                        self.net.by_name["b"].wall, "ftn", "import"],
                                   stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
            time.sleep(delay)
            if run.poll() is None:
                killed_running += 1
                run.send_signal(signal.SIGKILL)
            run.wait()
            self.import_("b")
            self.assertFalse(os.path.exists(path))
            lines = [lines[0] for lines, _, _ in self.net.wall("b")]
            self.assertEqual(len(lines), len(set(lines)), "an entry twice")
            self.assertEqual(len(lines), 2000 * (round_ + 1), "entries lost")
        self.assertGreater(killed_running, 0, "no kill landed while the import ran")

    def test_a_cut_short_packet_and_a_wrong_password_go_to_bad_and_the_walls_stay_right(self):
        net = self.net
        # An inbound that takes packets from a link checks their password.
        with open(os.path.join(net.by_name["b"].wall, "scrawl-ftn.conf"), "a") as f:
            f.write("password = PktB102\n")
        net.write("a", "ALICE", "ADAMS", "Before the bad packets.")
        net.exchange()
        before = {name: net.wall(name) for name in ("a", "b")}
        self.assertEqual(len(before["b"]), 1)

        cut, data = self.write_packet("b", 3, "PktB102", 0x900)
        with open(cut, "wb") as f:
            f.write(data[:-40])
        wrong, _ = self.write_packet("b", 1, "NotIt", 0x910)
        good, _ = self.write_packet("b", 1, "pktb102", 0x920, "good after the bad")
        said = self.import_("b", code=1).stderr.decode()
        self.assertIn("%s moved to bad/: packet cut short in message 3" % os.path.basename(cut), said)
        self.assertIn("%s moved to bad/: wrong password from 21:1/101" % os.path.basename(wrong), said)
        self.assertEqual(sorted(os.listdir(os.path.join(net.inbound("b"), "bad"))),
                         sorted([os.path.basename(cut), os.path.basename(wrong)]))
        self.assertFalse(os.path.exists(good))
        self.assertEqual(net.wall("b"), before["b"] + [net.wall("b")[-1]])
        self.assertEqual(net.wall("b")[-1][0], ["good after the bad 0"])
        self.import_("b")
        net.exchange()
        self.assertEqual(net.wall("a"), before["a"])


class Direct(Layouts, unittest.TestCase):
    layout = "direct"
    by = "cron"


if __name__ == "__main__":
    unittest.main()
