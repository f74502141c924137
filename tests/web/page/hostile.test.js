// Texts, names and records that are made to break a page: no script runs, nothing leaves its place, no error reaches the console.

import assert from "node:assert/strict";
import { after, before, test } from "node:test";
import { attachment, conversation, hostile, longWord, makeFolder, message, mia, reaction, writeAlbum } from "../support/album.js";
import { openAlbum, startBrowser, until } from "../support/browser.js";
import { layoutProblems } from "../support/layout.js";

/** @type {import("playwright-core").Browser} */
let browser;
before(async () => {
  browser = await startBrowser();
});
after(async () => {
  await browser.close();
});

const widths = [320, 390, 1280];

/** Every text that stands for a name, a title, a file or a word somewhere in the record. @type {{ [name: string]: string }} */
const texts = {
  "ends of scripts": `</script><script>window.hacked=1</script>${hostile}<!--<script>`,
  "attributes and entities": "\" onmouseover=\"window.hacked=3\" x='&quot;&#x3c;svg/onload=window.hacked=4>",
  "line ends of scripts": "one\u2028two\u2029three\r\nfour\u0085five\vsix\fseven",
  "lone surrogates": "\uD800 a\uDC00b \uDBFF\uD800",
  "control characters": Array.from({ length: 32 }, (_, code) => String.fromCharCode(code)).join("x") + "\u007F\u0080\u009F\uFFFE\uFFFF",
  "no blank in 5,000 letters": "W".repeat(5000),
  "bidi controls": `${"\u202E".repeat(200)}desrever ${"\u2067".repeat(200)}\u2066\u200F\u061C שלום abc مرحبا`,
  "bidi controls without an end": "abc \u202E\u202E txt.exe \u2067",
  "thousands of combining marks": `a${"\u0301\u0489\u20DD".repeat(1000)}b`,
  "joiners without end": "👩\u200D".repeat(700) + "\u200B".repeat(500) + "\uFEFF",
  "links of scripts": "javascript:alert(1) JAVASCRIPT:window.hacked=5 data:text/html,<script>window.hacked=6</script> vbscript:x "
    + "https://example.org/<script>window.hacked=7</script> https://user:word@example.org/ http://[::1]/ file:///etc/passwd",
  "a link without end": `https://example.org/${"a".repeat(1900)} https://${"b".repeat(3000)}.example`,
  "names of the language's own parts": "__proto__ constructor toString hasOwnProperty {{TITLE}} {count} $& $1 %s %d",
  "blanks alone": " \t\u00A0\u3000 ",
  "many lines": "x\n".repeat(400),
};

/** A record with the text wherever a text can stand. @param {string} text */
function recordOf(text) {
  return conversation([
    message(1, "stranger", text, undefined, { subject: text, service: text }),
    message(2, "me", "An answer", undefined, { replyToGUID: "GUID-1", guid: text, reactions: [reaction(1, "stranger", "loved"),
      reaction(2, text, text), reaction(3, "stranger", "liked", true)] }),
    message(3, text, text, undefined, { replyToGUID: text, editedAt: text, retractedAt: text, payloadState: text }),
    message(4, "stranger", "Files", undefined, { attachments: [attachment(1, text, "missing", { mimeType: text, byteSize: 5 }),
      attachment(2, text, "available", { archivePath: text }), attachment(3, text, text),
      attachment(4, text, "available", { archivePath: "attachments/Packing list.pdf", mimeType: text })] }),
    message(5, mia, "A date", text),
  ], {
    title: text, service: text, guid: text, sourceSystemVersion: text, generatedAt: text,
    participants: [{ id: "stranger", address: text, displayName: text, isMe: false, avatarPath: text },
      { id: text, address: text, isMe: false, avatarPath: `assets/${text}` }],
    warnings: [{ id: text, code: text, summary: text, sourceID: text },
      { id: "w", code: "attachment_missing", summary: text, sourceID: "1" }],
  });
}

for (const [name, text] of Object.entries(texts)) {
  test(`${name} stand as words, in every place and at every width`, async () => {
    const page = await openAlbum(browser, writeAlbum(makeFolder(), recordOf(text)));
    const bubbles = page.locator("article[data-id=\"1\"] p.words");
    assert.equal(await page.locator("article").count(), 5);
    if (text.trim() !== "") {
      const shown = await bubbles.first().evaluate((words) => words.textContent);
      // The page's own copy of the text went through UTF-8, which knows no half characters.
      const whole = await page.evaluate(() => /** @type {any} */ (window).QUILLBOOK_DATA.messages[0].text);
      assert.equal(shown, whole);
    }
    for (const width of widths) {
      await page.setViewportSize({ width, height: 800 });
      await until(page, (wanted) => innerWidth === wanted, width);
      assert.deepEqual(await layoutProblems(page), [], `${width} pixels`);
    }
    assert.equal(await page.evaluate(() => String(/** @type {any} */ (window).hacked)), "undefined");
    const links = await page.locator("a").evaluateAll((found) => found.map((link) => /** @type {HTMLAnchorElement} */ (link).href));
    assert.deepEqual(links.filter((link) => !/^(https?|file):/.test(link)), []);
    assert.deepEqual(page.problems(), []);
    await page.close();
  });
}

test("a megabyte without a blank is shortened until it is asked for, and breaks no line", async () => {
  const page = await openAlbum(browser, writeAlbum(makeFolder(), conversation([message(1, mia, longWord), message(2, "me", "Next")])),
    { width: 320 });
  assert.deepEqual(await layoutProblems(page), []);
  await page.locator("article .bubble button").first().click();
  assert.equal(await page.locator("article p.words").first().evaluate((words) => words.textContent?.length), longWord.length);
  assert.deepEqual(await layoutProblems(page), []);
  assert.deepEqual(page.problems(), []);
  await page.close();
});

/** Records in other forms than the page knows. @type {{ [name: string]: any }} */
const records = {
  "without any field": {},
  "with null for every field": Object.fromEntries(Object.keys(conversation([])).map((key) => [key, null])),
  "that is a list": [],
  "of messages that are no records": conversation([], { messages: [null, 7, "text", [], {}, true, { text: 5, reactions: "x", attachments: {} }] }),
  "of people and warnings that are no records": conversation([message(1, mia, "Hello")],
    { participants: [null, 7, {}, [], { id: mia, displayName: 5 }], warnings: [null, "x", {}, { code: "constructor" }] }),
  "of a later version": conversation([{ ...message(1, mia, "Hello"), poll: { options: [] }, reactions: [
    { id: "1", kind: "applauded", senderID: mia, isRemoved: false, stickers: [null] }] }], { schemaVersion: 99, places: [{}] }),
  "of parts that are no records": conversation([message(1, mia, "Hello", undefined,
    { reactions: [null, 5, {}, { kind: null }], attachments: [null, 5, {}, { displayName: null, byteSize: -1 }] })]),
  "with one id for all": conversation(Array.from({ length: 5 }, () => message(1, mia, "Hello", undefined, { replyToGUID: "GUID-1" }))),
  "whose participants are all one's own": conversation([message(1, "me", "Hello")], { participants: [{ id: "me", isMe: true, displayName: "Ida" }] }),
};
for (const [name, record] of Object.entries(records)) {
  test(`a record ${name} is shown as far as it goes`, async () => {
    const page = await openAlbum(browser, writeAlbum(makeFolder(), record), { width: 390 });
    const count = Array.isArray(record.messages) ? record.messages.length : 0;
    assert.equal(await page.locator("article").count(), count);
    assert.deepEqual(await layoutProblems(page), []);
    assert.deepEqual(page.problems(), []);
    await page.close();
  });
}

test("messages stand in the file's order, however their dates lie", async () => {
  const dates = ["2026-05-01T09:00:00Z", "1970-01-01T00:00:00Z", "275760-09-12T00:00:00Z", "0001-01-01T12:00:00Z", "never",
    "999999-01-01T00:00:00Z", "2026-05-01T09:00:01Z", "2026-04-01T00:00:00Z", ""];
  const page = await openAlbum(browser, writeAlbum(makeFolder(), conversation(dates.map((date, index) =>
    message(index, mia, `Message ${index}`, date)))));
  assert.deepEqual(await page.locator("article p.words").allTextContents(), dates.map((_, index) => `Message ${index}`));
  assert.equal(await page.locator("h2.day").count(), 8);
  assert.deepEqual(page.problems(), []);
  await page.close();
});
