// The smallest React 19 app: what `npm create vite` with the React template renders.
import { createElement, StrictMode, useState } from 'react';
import { createRoot } from 'react-dom/client';

function App() {
  const [count, setCount] = useState(0);
  return createElement('button', { onClick: () => setCount(count + 1) }, `count is ${count}`);
}

createRoot(document.getElementById('root')).render(createElement(StrictMode, null, createElement(App)));
