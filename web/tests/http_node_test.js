// Runs the HTTP client's test program (HttpOnNodeTest.cpp, built for node) against a server of
// its own on a free port of 127.0.0.1: node http_node_test.js PROGRAM.js
'use strict';
const fs = require('fs');
const http = require('http');

const program = require('path').resolve(process.argv[2]);
const server = http.createServer((request, response) => {
  switch (request.url) {
    case '/ok':
      response.writeHead(200, {'Content-Type': 'text/plain'});
      response.end('hello, picture');
      break;
    case '/missing':
      response.writeHead(404, {'Content-Type': 'text/plain'});
      response.end('not here');
      break;
    case '/redirect':
      response.writeHead(302, {Location: '/ok'});
      response.end();
      break;
    case '/announced-big':
      response.writeHead(200, {'Content-Length': 5000});
      response.end(Buffer.alloc(5000, 65));
      break;
    case '/streamed-big':
      // No length announced: the limit is found by counting what comes.
      response.writeHead(200, {'Content-Type': 'application/octet-stream'});
      for (let i = 0; i < 6; ++i) response.write(Buffer.alloc(1000, 66));
      response.end();
      break;
    case '/stalled':
      break;  // never answered
    default:
      response.writeHead(500);
      response.end('unexpected ' + request.url);
  }
});
server.listen(0, '127.0.0.1', () => {
  // The program is built as a module factory (MODULARIZE), so it takes its settings here.
  require(program)({
    arguments: ['http://127.0.0.1:' + server.address().port],
    // Given here, so that the runtime does not try to fetch its own file.
    wasmBinary: fs.readFileSync(program.replace(/\.js$/, '.wasm')),
    onExit: (status) => process.exit(status),
  });
});
