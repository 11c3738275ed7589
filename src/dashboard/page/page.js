'use strict';
// The second screen: the state from Orbitra's event stream, drawn with text only (nothing the game
// writes is ever read as HTML).
(function () {
  const params = new URLSearchParams(location.search);
  const token = params.get('token');
  // Kept for this page's own requests, so it works in a browser that refuses cookies too.
  const query = token ? '?token=' + encodeURIComponent(token) : '';
  if (token !== null) {
    // An address with the token (for scripts; the settings give a pairing address instead): the
    // answer gave the browser the token as a cookie, so at least the address bar and a bookmark
    // need not hold it. The history has the address already.
    params.delete('token');
    const rest = params.toString();
    history.replaceState(null, '', location.pathname + (rest ? '?' + rest : '') + location.hash);
  }
  const icons = JSON.parse(document.getElementById('icons').textContent || '{}');
  const STALE_MS = 15000;   // no rewrite of the export file for this long: the game is not running
  const SILENT_MS = 15000;  // nothing from Orbitra for this long (it ticks every 5 s): it is gone
  const $ = (id) => document.getElementById(id);
  const number = (n) => Number(n).toLocaleString('en-US');
  let source = null;
  let connected = false;
  let lastHeard = 0;
  let status = null;       // the last status event and when it came
  let statusAt = 0;
  let lastCash = null;
  let alerts = [];

  function el(tag, cls, text) {
    const e = document.createElement(tag);
    if (cls) e.className = cls;
    if (text !== undefined) e.textContent = text;
    return e;
  }

  function icon(index) {
    const img = el('img');
    img.alt = '';
    if (icons[index]) img.src = icons[index];
    return img;
  }

  function setLink(kind, text) {
    const link = $('link');
    link.className = 'link ' + kind;
    link.textContent = text;
  }

  function notice(text) {
    const n = $('notice');
    n.hidden = !text;
    n.textContent = text || '';
  }

  function drawCash(cash) {
    const c = $('cash');
    c.textContent = number(cash);
    c.dataset.cash = String(cash);
    if (lastCash !== null && cash !== lastCash) {
      const d = cash - lastCash;
      const change = $('cashChange');
      change.textContent = (d > 0 ? '+' : '\u2212') + number(Math.abs(d));
      change.className = 'change ' + (d > 0 ? 'up' : 'down');
    }
    lastCash = cash;
    drawGoal();
  }

  function drawGoal() {
    const goal = status && status.goal;
    if (!goal || lastCash === null) {
      $('goalText').textContent = '';
      $('goalBar').style.width = '0';
      return;
    }
    const share = Math.max(0, Math.min(1, lastCash / goal));
    $('goalBar').style.width = (share * 100).toFixed(1) + '%';
    $('goalText').textContent = 'Goal ' + number(goal) + ' \u2013 ' + Math.floor(share * 100) + ' %';
  }

  function drawHold(cargo) {
    const bays = $('bays');
    bays.replaceChildren();
    let units = 0;
    cargo.Bays.forEach((bay, i) => {
      const usable = i < cargo.SlotCount;
      const b = el('div', 'bay' + (usable ? '' : ' off'));
      if (bay.Count > 0) b.append(icon(bay.ImageIndex));
      b.append(el('div', 'name', bay.Count > 0 ? bay.Name || bay.Code : usable ? 'empty' : '\u2013'));
      b.append(el('div', '', bay.Count > 0 ? bay.Count + ' / 25' : ''));
      const bar = el('div', 'bar');
      const fill = el('div', 'fill');
      fill.style.width = Math.min(100, (bay.Count / 25) * 100) + '%';
      bar.append(fill);
      b.append(bar);
      bays.append(b);
      units += bay.Count;
    });
    $('holdTotal').textContent = units + ' / ' + cargo.SlotCount * 25;
  }

  function drawPrices(items) {
    const known = items.filter((c) => c.Code && c.Price > 0);
    const byOffset = known.slice().sort((a, b) => a.Offset - b.Offset);
    const buys = new Set(byOffset.filter((c) => c.Offset < 0).slice(0, 3).map((c) => c.Slot));
    const sells = new Set(byOffset.filter((c) => c.Offset > 0).slice(-3).map((c) => c.Slot));
    const body = $('prices').tBodies[0];
    body.replaceChildren();
    for (const c of known) {
      const tr = el('tr', buys.has(c.Slot) ? 'buy' : sells.has(c.Slot) ? 'sell' : '');
      const pic = el('td');
      pic.append(icon(c.ImageIndex));
      tr.append(pic, el('td', '', c.Name || c.Code), el('td', '', number(c.Price)),
        el('td', '', (c.Offset > 0 ? '+' : '') + c.Offset + '%'));
      tr.title = buys.has(c.Slot) ? 'best buy' : sells.has(c.Slot) ? 'best sell' : '';
      body.append(tr);
    }
  }

  function drawState(s) {
    $('pilot').textContent = s.Player.PilotName;
    drawCash(s.Player.Cash);
    drawHold(s.Cargo);
    drawPrices(s.Economy.Prices.Items);
    $('civRank').textContent = s.Player.CivilianRank.Name;
    $('milRank').textContent = s.Player.MilitaryRank.Name;
    $('record').textContent = number(s.Player.Kills) + ' / ' + number(s.Player.Contracts);
    $('hull').textContent = s.ShipBuild.Hull + (s.ShipBuild.HullType !== 'unknown' ? ' (' + s.ShipBuild.HullType + ')' : '');
    $('engine').textContent = s.ShipBuild.EngineClassName + ' / ' + s.ShipBuild.ShieldClassName;
  }

  function drawAlerts() {
    const list = $('alerts');
    list.replaceChildren();
    if (!alerts.length) list.append(el('li', 'small', 'None yet'));
    for (const a of alerts.slice().reverse()) {
      const li = el('li');
      const t = el('time', '', new Date(a.atMs).toLocaleTimeString());
      li.append(t, document.createTextNode(a.text));
      list.append(li);
    }
  }

  // The rows Orbitra's tools publish (a price book's advice, say): a heading per tool, in the
  // order they came, each row its caption and text.
  function drawRows(rows) {
    const card = $('featureCard');
    card.replaceChildren();
    card.hidden = !rows.length;
    let group = null;
    for (const r of rows) {
      if (r.group !== group) {
        group = r.group;
        card.append(el('h2', '', group));
      }
      const row = el('div', 'row feature');
      row.dataset.caption = r.caption;
      row.append(el('span', '', r.caption), el('b', '', r.text));
      card.append(row);
    }
  }

  function money(n) {
    return (n < 0 ? '\u2212' : '') + number(Math.abs(Math.round(n)));
  }

  function loadLedger() {
    fetch('/api/ledger/summary' + query, { cache: 'no-store' })
      .then((r) => (r.ok ? r.json() : null))
      .then((l) => {
        $('profitCard').hidden = !l;
        if (!l) return;
        // Profit is what the sales made over their cost; net is what the cash did (bounties, repairs
        // and cargo still aboard included). A rate over less than ten minutes of play is none.
        const figure = (n) => (n === null || n === undefined ? '\u2013' : money(n));
        $('profitSession').textContent = figure(l.session ? l.session.profit : 0);
        $('profitHour').textContent = figure(l.session ? l.session.profitPerHour : null);
        $('profitToday').textContent = figure(l.today ? l.today.profit : 0);
        $('profitWeek').textContent = figure(l.week ? l.week.profit : 0);
        $('netToday').textContent = figure(l.today ? l.today.net : 0);
      })
      .catch(() => {});
  }

  function judge() {
    const now = Date.now();
    if (!source || !connected || now - lastHeard > SILENT_MS) {
      setLink('gone', 'offline');
      notice('Orbitra is not reachable. Is it running, with the second screen on? Trying again\u2026');
      return;
    }
    setLink('live', 'live');
    if (!status || !status.modifiedMs) {
      notice('Waiting for the game\u2019s data\u2026');
      return;
    }
    // Both times are Orbitra's, so a phone's own clock does not matter.
    const age = status.nowMs + (now - statusAt) - status.modifiedMs;
    notice(age > STALE_MS ? 'The game is not running (no new data for ' + Math.round(age / 1000) + ' s).' : '');
  }

  function connect() {
    if (source) source.close();
    connected = false;
    source = new EventSource('/api/events' + query);
    source.addEventListener('open', () => {
      connected = true;
      lastHeard = Date.now();
      judge();
    });
    source.addEventListener('state', (e) => { lastHeard = Date.now(); drawState(JSON.parse(e.data)); });
    source.addEventListener('rows', (e) => { lastHeard = Date.now(); drawRows(JSON.parse(e.data)); });
    source.addEventListener('status', (e) => {
      lastHeard = Date.now();
      status = JSON.parse(e.data);
      statusAt = Date.now();
      drawGoal();
      judge();
    });
    source.addEventListener('alert', (e) => {
      lastHeard = Date.now();
      const a = JSON.parse(e.data);
      if (!alerts.some((b) => b.atMs === a.atMs && b.text === a.text)) alerts.push(a);
      alerts = alerts.slice(-10);
      drawAlerts();
      if (a.kind === 'backupMade' || a.kind === 'cashGoal') loadLedger();
    });
    source.addEventListener('error', () => {
      connected = false;
      // A refused stream (too many screens, a restart under way) is not retried by the browser.
      if (source.readyState === EventSource.CLOSED) setTimeout(connect, 3000);
      judge();
    });
  }

  setInterval(() => {
    // A connection that went silent (a sleeping laptop, a dropped network) is opened again.
    if (Date.now() - lastHeard > SILENT_MS) connect();
    judge();
  }, 5000);
  setInterval(loadLedger, 60000);
  lastHeard = Date.now();
  connect();
  loadLedger();
})();
