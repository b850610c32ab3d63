// The URL of one of the app page's worker scripts, found through the page's own scripts (the
// main one and the chunks they load, breadth first), so a benchmark runs the very worker the
// app starts.
export async function appScriptUrl(name: string): Promise<string> {
  const html = await (await fetch("/")).text();
  const main = /\/assets\/(index-[\w-]+\.js)/.exec(html)?.[1];
  if (!main) throw new Error("the app page names no main script");
  const pattern = new RegExp(`${name}-[\\w-]+\\.js`);
  const seen = new Set([main]);
  for (let queue = [main]; queue.length > 0; ) {
    const texts = await Promise.all(queue.map(async (c) => (await fetch("/assets/" + c)).text()));
    queue = [];
    for (const text of texts) {
      const found = pattern.exec(text)?.[0];
      if (found) return "/assets/" + found;
      for (const chunk of text.match(/[\w-]+-[\w-]{8}\.js/g) ?? []) if (!seen.has(chunk)) seen.add(chunk), queue.push(chunk);
    }
  }
  throw new Error(`the app's scripts name no ${name}`);
}
